#include "engine/assets/ZipArchive.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/assets/EntryNames.h"
#include "engine/io/FileSystem.h"
#include "engine/io/ReadableFile.h"

namespace engine {
namespace {

// The records of a zip archive this reader and writer know (no zip64, one disk).
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndRecord = 0x06054b50;
constexpr size_t kLocalHeaderBytes = 30;
constexpr size_t kCentralHeaderBytes = 46;
constexpr size_t kEndRecordBytes = 22;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kEncrypted = 1;      // general purpose flag bit 0
constexpr uint16_t kUtf8Names = 0x800;  // general purpose flag bit 11

uint32_t ReadU32(std::string_view bytes, size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint16_t ReadU16(std::string_view bytes, size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

void PutU16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

uint32_t Crc32(std::string_view bytes) {
    uLong crc = crc32(0, nullptr, 0);
    for (size_t at = 0; at < bytes.size();) {
        const uInt chunk = static_cast<uInt>(std::min<size_t>(bytes.size() - at, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), chunk);
        at += chunk;
    }
    return static_cast<uint32_t>(crc);
}

std::string Printable(std::string name) {
    std::string out;
    for (char c : name) out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out;
}

// Where the archive's bytes come from: a checked file read with pread, or memory.
class Bytes {
  public:
    explicit Bytes(ReadableFile file) : file_(std::move(file)), size_(file_->size()) {}
    explicit Bytes(std::string memory) : memory_(std::move(memory)), size_(memory_.size()) {}
    uint64_t size() const { return size_; }
    // `count` bytes at `offset`; false when they are not all there.
    bool Read(uint64_t offset, size_t count, std::string& out) const {
        if (offset > size_ || count > size_ - offset) return false;
        if (!file_) {
            out.assign(memory_, static_cast<size_t>(offset), count);
            return true;
        }
        out.assign(count, '\0');
        size_t got = 0;
        while (got < count) {
            const ssize_t n =
                ::pread(file_->descriptor(), out.data() + got, count - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }

  private:
    std::optional<ReadableFile> file_;
    std::string memory_;
    uint64_t size_;
};

struct Entry {
    std::string name;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t packedSize = 0;
    uint32_t size = 0;
    uint32_t localOffset = 0;
};

// The entries of the central directory, checked: false with the reason when the archive is not
// one this reader follows or an entry's name would leave it.
bool ReadDirectory(const Bytes& bytes, std::vector<Entry>& entries, uint64_t& directoryStart,
                   std::string& error) {
    const uint64_t size = bytes.size();
    if (size < kEndRecordBytes) {
        error = "not a zip archive (too short)";
        return false;
    }
    const size_t tailSize = static_cast<size_t>(std::min<uint64_t>(size, 0xFFFF + kEndRecordBytes));
    std::string tail;
    if (!bytes.Read(size - tailSize, tailSize, tail)) {
        error = "cannot read the archive's end";
        return false;
    }
    // The end record, whose comment runs exactly to the end of the archive.
    size_t end = std::string::npos;
    for (size_t i = tail.size() - kEndRecordBytes + 1; i-- > 0;) {
        if (ReadU32(tail, i) == kEndRecord && i + kEndRecordBytes + ReadU16(tail, i + 20) == tail.size()) {
            end = i;
            break;
        }
    }
    if (end == std::string::npos) {
        error = "not a zip archive (no end record)";
        return false;
    }
    const uint16_t disk = ReadU16(tail, end + 4), directoryDisk = ReadU16(tail, end + 6);
    const uint16_t onDisk = ReadU16(tail, end + 8), count = ReadU16(tail, end + 10);
    const uint32_t directorySize = ReadU32(tail, end + 12), directoryOffset = ReadU32(tail, end + 16);
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        error = "a zip64 archive, which is not read";
        return false;
    }
    if (disk != 0 || directoryDisk != 0 || onDisk != count) {
        error = "an archive split over several disks, which is not read";
        return false;
    }
    const uint64_t endOffset = size - tailSize + end;
    if (uint64_t{directoryOffset} + directorySize > endOffset) {
        error = "the central directory lies outside the archive";
        return false;
    }
    std::string directory;
    if (!bytes.Read(directoryOffset, directorySize, directory)) {
        error = "cannot read the central directory";
        return false;
    }
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + kCentralHeaderBytes > directory.size() || ReadU32(directory, at) != kCentralHeader) {
            error = "the central directory is damaged at entry " + std::to_string(i);
            return false;
        }
        const size_t nameLength = ReadU16(directory, at + 28);
        const size_t extraLength = ReadU16(directory, at + 30);
        const size_t commentLength = ReadU16(directory, at + 32);
        const size_t next = at + kCentralHeaderBytes + nameLength + extraLength + commentLength;
        if (next > directory.size()) {
            error = "the central directory is damaged at entry " + std::to_string(i);
            return false;
        }
        Entry entry;
        entry.name = directory.substr(at + kCentralHeaderBytes, nameLength);
        entry.flags = ReadU16(directory, at + 8);
        entry.method = ReadU16(directory, at + 10);
        entry.crc = ReadU32(directory, at + 16);
        entry.packedSize = ReadU32(directory, at + 20);
        entry.size = ReadU32(directory, at + 24);
        entry.localOffset = ReadU32(directory, at + 42);
        if (entry.name.empty()) {
            error = "entry " + std::to_string(i) + " has no name";
            return false;
        }
        std::string why;
        if (entry.name.find('\0') != std::string::npos)
            why = "the name contains a NUL character";
        else
            IsSafeEntryName(entry.name, why);
        if (!why.empty()) {
            error = "entry \"" + Printable(entry.name) + "\" would leave the archive: " + why;
            return false;
        }
        if (entry.localOffset >= directoryOffset) {
            error = "entry \"" + entry.name + "\" lies outside the archive's data";
            return false;
        }
        entries.push_back(std::move(entry));
        at = next;
    }
    if (at != directory.size()) {
        error = "the central directory holds more than its entries";
        return false;
    }
    directoryStart = directoryOffset;
    return true;
}

// Inflates raw deflate data into exactly `size` bytes; false when it is damaged or another size.
bool Inflate(std::string_view packed, std::string& out, size_t size) {
    out.assign(size, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(size);
    int result = inflate(&z, Z_FINISH);
    if (result == Z_BUF_ERROR && z.avail_out == 0) {
        // Full, but the stream may end with a block that gives nothing more.
        char probe = 0;
        z.next_out = reinterpret_cast<Bytef*>(&probe);
        z.avail_out = 1;
        result = inflate(&z, Z_FINISH);
        if (z.avail_out == 0) result = Z_DATA_ERROR;  // longer than it says
    }
    const bool ok = result == Z_STREAM_END && z.total_out == size && z.avail_in == 0;
    inflateEnd(&z);
    return ok;
}

// Deflates `bytes` raw; empty when it fails.
std::string Deflate(std::string_view bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return result == Z_STREAM_END ? out : std::string();
}

}  // namespace

struct ZipArchive::Impl {
    mutable std::mutex mutex;
    std::optional<Bytes> bytes;  // none once closed
    uint64_t directoryStart = 0;
    std::vector<std::string> names;
    std::vector<Entry> entries;
    std::map<std::string, size_t, std::less<>> index;

    static std::shared_ptr<ZipArchive> Open(Bytes bytes, std::string& error) {
        auto impl = std::make_unique<Impl>();
        if (!ReadDirectory(bytes, impl->entries, impl->directoryStart, error)) return nullptr;
        for (size_t i = 0; i < impl->entries.size(); ++i) {
            const std::string& name = impl->entries[i].name;
            if (name.back() == '/') continue;  // a folder
            if (impl->index.emplace(name, i).second) impl->names.push_back(name);
        }
        impl->bytes.emplace(std::move(bytes));
        return std::shared_ptr<ZipArchive>(new ZipArchive(std::move(impl)));
    }
};

ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipArchive::~ZipArchive() = default;

std::shared_ptr<ZipArchive> ZipArchive::OpenFile(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        error = "no such file";
        return nullptr;
    }
    // Opened and checked first: a FIFO or a device is refused, never waited on.
    auto file = ReadableFile::Open(path, File::kBundleLimit, error);
    if (!file) return nullptr;
    return Impl::Open(Bytes(std::move(*file)), error);
}

std::shared_ptr<ZipArchive> ZipArchive::OpenMemory(std::string bytes, std::string& error) {
    return Impl::Open(Bytes(std::move(bytes)), error);
}

const std::vector<std::string>& ZipArchive::names() const {
    return impl_->names;
}

bool ZipArchive::Contains(std::string_view name) const {
    return impl_->index.contains(name);
}

std::optional<std::string> ZipArchive::Read(std::string_view name, std::string& error) const {
    auto it = impl_->index.find(name);
    if (it == impl_->index.end()) {
        error = "no entry \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    const Entry& entry = impl_->entries[it->second];
    std::lock_guard lock(impl_->mutex);
    if (!impl_->bytes) {
        error = "the archive is closed";
        return std::nullopt;
    }
    if (entry.size > kMaxEntryBytes) {
        error = "the entry is too large (" + std::to_string(entry.size) + " bytes)";
        return std::nullopt;
    }
    if (entry.flags & kEncrypted) {
        error = "the entry is encrypted";
        return std::nullopt;
    }
    if (entry.method != kStored && entry.method != kDeflated) {
        error = "the entry is compressed with method " + std::to_string(entry.method) + ", which is not read";
        return std::nullopt;
    }
    const Bytes& bytes = *impl_->bytes;
    std::string local;
    if (!bytes.Read(entry.localOffset, kLocalHeaderBytes, local) || ReadU32(local, 0) != kLocalHeader) {
        error = "the entry is damaged: its local header is missing";
        return std::nullopt;
    }
    const uint64_t dataStart =
        uint64_t{entry.localOffset} + kLocalHeaderBytes + ReadU16(local, 26) + ReadU16(local, 28);
    std::string localName;
    if (ReadU16(local, 8) != entry.method ||
        !bytes.Read(entry.localOffset + kLocalHeaderBytes, ReadU16(local, 26), localName) ||
        localName != entry.name) {
        error = "the entry is damaged: its local header differs from the central directory";
        return std::nullopt;
    }
    std::string packed;
    if (dataStart + entry.packedSize > impl_->directoryStart ||
        !bytes.Read(dataStart, entry.packedSize, packed)) {
        error = "the entry is truncated (its data runs past the archive's)";
        return std::nullopt;
    }
    std::string out;
    if (entry.method == kStored) {
        if (entry.packedSize != entry.size) {
            error = "the entry is damaged: stored with two sizes";
            return std::nullopt;
        }
        out = std::move(packed);
    } else if (!Inflate(packed, out, entry.size)) {
        error = "the entry is damaged: its compressed data does not inflate to " +
                std::to_string(entry.size) + " bytes";
        return std::nullopt;
    }
    if (Crc32(out) != entry.crc) {
        error = "the entry is damaged: its CRC does not match";
        return std::nullopt;
    }
    return out;
}

void ZipArchive::Close() {
    std::lock_guard lock(impl_->mutex);
    impl_->bytes.reset();
}

bool ZipArchive::closed() const {
    std::lock_guard lock(impl_->mutex);
    return !impl_->bytes;
}

bool ZipWriter::Add(std::string name, std::string bytes, std::string& error) {
    std::string why;
    if (!IsSafeEntryName(name, why) || name.back() == '/') {
        error =
            "\"" + Printable(name) + "\" cannot be an entry: " + (why.empty() ? "it names a folder" : why);
        return false;
    }
    for (const auto& [existing, ignored] : entries_) {
        if (existing == name) {
            error = "\"" + name + "\" is added twice";
            return false;
        }
    }
    entries_.emplace_back(std::move(name), std::move(bytes));
    return true;
}

std::optional<std::string> ZipWriter::Finish(std::string& error) {
    // Every entry deflated at the best compression, or stored when that is no smaller; all dated 1980-01-01,
    // the earliest time a zip can hold, so that the same entries give the same bytes.
    constexpr uint16_t kDosDate = (1 << 5) | 1;
    std::string out, directory;
    if (entries_.size() >= 0xFFFF) {
        error = "too many entries for a zip archive";
        return std::nullopt;
    }
    for (const auto& [name, bytes] : entries_) {
        std::string packed = Deflate(bytes);
        uint16_t method = kDeflated;
        if (packed.empty() || packed.size() >= bytes.size()) {
            packed = bytes;
            method = kStored;
        }
        if (bytes.size() >= 0xFFFFFFFFu || out.size() + packed.size() + name.size() >= 0xFFFFFFFFu ||
            name.size() > 0xFFFF) {
            error = "\"" + name + "\" is too large for a zip archive";
            return std::nullopt;
        }
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t crc = Crc32(bytes);
        auto common = [&](std::string& record) {
            PutU16(record, 20);  // version needed: deflate
            PutU16(record, kUtf8Names);
            PutU16(record, method);
            PutU16(record, 0);  // time 00:00
            PutU16(record, kDosDate);
            PutU32(record, crc);
            PutU32(record, static_cast<uint32_t>(packed.size()));
            PutU32(record, static_cast<uint32_t>(bytes.size()));
            PutU16(record, static_cast<uint32_t>(name.size()));
            PutU16(record, 0);  // no extra field
        };
        PutU32(out, kLocalHeader);
        common(out);
        out += name;
        out += packed;
        PutU32(directory, kCentralHeader);
        PutU16(directory, 0x0314);  // made by: Unix, version 2.0
        common(directory);
        PutU16(directory, 0);  // no comment
        PutU16(directory, 0);  // disk 0
        PutU16(directory, 0);  // internal attributes
        PutU32(directory, 0100644u << 16);
        PutU32(directory, offset);
        directory += name;
    }
    if (out.size() + directory.size() >= 0xFFFFFFFFu) {
        error = "the archive is too large for a zip archive";
        return std::nullopt;
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    PutU32(out, kEndRecord);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, static_cast<uint32_t>(entries_.size()));
    PutU16(out, static_cast<uint32_t>(entries_.size()));
    PutU32(out, static_cast<uint32_t>(directory.size()));
    PutU32(out, directoryOffset);
    PutU16(out, 0);  // no comment
    return out;
}

}  // namespace engine
