#pragma once

// Which serializer the JSON store uses for a record.
enum class JsonType {
    EngineSerializer = 0,
    GeneralLibrary = 1,
};
