/*
 * Opens zip archives from a path or from memory, serves their entries, and builds new archives in
 * memory. Both ways of opening take the same steps: a scan of the raw directory for names holding
 * a NUL, libzip's opening with its consistency checks, then a pass that tests the entry names and
 * builds the lookup. Names and lookup stay unchanged from then on and are read without a lock,
 * while reading and closing share the libzip handle under one mutex. The writer only collects
 * entries until it finishes, when libzip writes them into a buffer that is read back.
 */
#include "engine/assets/ZipArchive.h"

#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/assets/EntryNames.h"
#include "engine/io/FileSystem.h"
#include "engine/io/ReadableFile.h"

namespace engine {
namespace {

// The text is copied before zip_error_fini, because zip_error_strerror returns memory that belongs
// to the error object.
std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Leaves the error object alone: the caller still has to call zip_error_fini, and only after this
// has copied the text.
std::string ZipErrorText(zip_error_t* error) {
    return zip_error_strerror(error);
}

// Little-endian, as zip stores its numbers: the bytes 50 4B 05 06 give 0x06054b50. There is no
// bounds check, so the caller must make sure that four bytes exist from `at`.
uint32_t ReadU32(std::string_view bytes, size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint16_t ReadU16(std::string_view bytes, size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// Reads `size` bytes at `offset` of the archive; false when it cannot.
using ReadAt = std::function<bool(uint64_t offset, size_t size, std::string& out)>;

// libzip turns a NUL inside an entry name into a blank, which would hide a name made to be cut
// short by C string handling. This looks at the raw central directory for such a name. It
// gives up quietly (nothing found) on anything it does not follow; libzip checks the rest.
std::optional<std::string> RawNameWithNul(uint64_t archiveSize, const ReadAt& readAt) {
    constexpr size_t kEndRecord = 22;
    // The end record is 22 bytes and may be followed by a comment of up to 65535, so it must start
    // within the last 65557 bytes. A smaller archive is read whole.
    const size_t tailSize = static_cast<size_t>(std::min<uint64_t>(archiveSize, 0xFFFF + kEndRecord));
    std::string tail;
    if (tailSize < kEndRecord || !readAt(archiveSize - tailSize, tailSize, tail)) return std::nullopt;
    size_t end = std::string::npos;
    // Searches backwards from the last place a whole record fits, so the signature nearest the end
    // wins. With a tail of exactly 22 bytes, i starts at 1 and the body tests only position 0. Any
    // hit also leaves room for the two fields read below.
    for (size_t i = tail.size() - kEndRecord + 1; i-- > 0;) {
        if (ReadU32(tail, i) == 0x06054b50) {
            end = i;
            break;
        }
    }
    if (end == std::string::npos) return std::nullopt;
    const uint32_t directorySize = ReadU32(tail, end + 12);
    const uint32_t directoryOffset = ReadU32(tail, end + 16);
    if (directoryOffset == 0xFFFFFFFF || directorySize == 0xFFFFFFFF) return std::nullopt;  // zip64
    // The sum is made in 64 bits, since two 32-bit values could wrap around and pass the test. A
    // directory above 64 MiB is not scanned, which bounds the allocation below.
    if (uint64_t{directoryOffset} + directorySize > archiveSize || directorySize > (64u << 20))
        return std::nullopt;
    std::string directory;
    if (!readAt(directoryOffset, directorySize, directory)) return std::nullopt;
    // Each directory record is 46 fixed bytes, then name, extra field and comment. A name of 5
    // with an extra field of 4 and no comment moves `at` on by 55. Lengths that lead past the end
    // stop the loop through its own condition.
    for (size_t at = 0; at + 46 <= directory.size() && ReadU32(directory, at) == 0x02014b50;) {
        const size_t nameLength = ReadU16(directory, at + 28);
        const size_t extraLength = ReadU16(directory, at + 30);
        const size_t commentLength = ReadU16(directory, at + 32);
        if (at + 46 + nameLength > directory.size()) break;
        std::string name = directory.substr(at + 46, nameLength);
        if (name.find('\0') != std::string::npos) return name;
        at += 46 + nameLength + extraLength + commentLength;
    }
    return std::nullopt;
}

// Writes each NUL as the two characters \0, so that a message passed on as a C string is not cut
// off in the middle of the name.
std::string Printable(std::string name) {
    std::string out;
    for (char c : name) out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out;
}

}  // namespace

// `index` maps a name to libzip's entry number, which is not its position in `names`: folders
// count in libzip's numbering but are not listed. In an archive of "a/" and "a/b", "a/b" is
// names[0] but entry 1.
struct ZipArchive::Impl {
    mutable std::mutex mutex;
    zip_t* zip = nullptr;
    std::string memory;  // the archive's bytes when opened from memory; libzip reads them in place
    std::vector<std::string> names;
    std::map<std::string, zip_uint64_t, std::less<>> index;

    // The destructor's body runs before the members are destroyed, so libzip lets go of the
    // archive while `memory` still exists.
    ~Impl() {
        if (zip) zip_discard(zip);
    }

    // Lists the entries; false with the reason when one of them is unusable.
    bool Index(std::string& error) {
        const zip_int64_t count = zip_get_num_entries(zip, 0);
        if (count < 0) {
            error = "cannot list its entries";
            return false;
        }
        for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
            const char* raw = zip_get_name(zip, i, ZIP_FL_ENC_RAW);
            if (!raw) {
                error = "entry " + std::to_string(i) + " has no readable name";
                return false;
            }
            std::string name = raw;
            std::string why;
            // Tested before folders are skipped, so a folder with a refused name also makes the
            // archive fail to open.
            if (!IsSafeEntryName(name, why)) {
                error = "entry \"" + Printable(name) + "\" would leave the archive: " + why;
                return false;
            }
            if (name.back() == '/') continue;  // a folder
            // When a name occurs twice, the first entry is kept and the later one is neither
            // listed nor readable.
            if (index.emplace(name, i).second) names.push_back(std::move(name));
        }
        return true;
    }
};

ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipArchive::~ZipArchive() = default;

std::shared_ptr<ZipArchive> ZipArchive::OpenFile(const std::filesystem::path& path, std::string& error) {
    // libzip would open the path itself, and wait on a FIFO or read a device for ever: the file is
    // opened and checked here, and libzip gets the checked descriptor.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        error = "no such file";
        return nullptr;
    }
    auto file = ReadableFile::Open(path, File::kBundleLimit, error);
    if (!file) return nullptr;
    const int fd = file->descriptor();
    auto readAt = [fd](uint64_t offset, size_t count, std::string& out) {
        out.assign(count, '\0');
        size_t got = 0;
        while (got < count) {
            // pread leaves the descriptor's own position where it was, so this scan does not
            // disturb the stream made from it below. It may return fewer bytes than asked for,
            // hence the loop; 0 means the file ended early.
            const ssize_t n = ::pread(fd, out.data() + got, count - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        return true;
    };
    if (auto bad = RawNameWithNul(file->size(), readAt)) {
        error =
            "entry \"" + Printable(*bad) + "\" would leave the archive: the name contains a NUL character";
        return nullptr;
    }
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        error = std::strerror(errno);
        return nullptr;
    }
    // Done only once fdopen has succeeded: until then `file` must remain the owner, and afterwards
    // there must not be two.
    file->Release();  // the stream owns it now
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The source owns the stream from here on and closes it when the archive is discarded.
    zip_source_t* source =
        zip_source_filep_create(stream, 0, static_cast<zip_int64_t>(file->size()), &zipError);
    if (!source) {
        error = ZipErrorText(&zipError);
        zip_error_fini(&zipError);
        std::fclose(stream);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // On success the archive takes over the source. On failure the source still belongs to this
    // function, which is why the branch below frees it.
    impl->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!impl->zip) {
        error = ZipErrorText(&zipError);
        zip_error_fini(&zipError);
        zip_source_free(source);
        return nullptr;
    }
    zip_error_fini(&zipError);
    // Returning here destroys `impl`, whose destructor discards the opened archive.
    if (!impl->Index(error)) return nullptr;
    return std::shared_ptr<ZipArchive>(new ZipArchive(std::move(impl)));
}

std::shared_ptr<ZipArchive> ZipArchive::OpenMemory(std::string bytes, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->memory = std::move(bytes);
    // Refers to the string inside `impl`, not to the moved-from parameter. `impl` lives on the
    // heap, so the address libzip receives stays valid when the pointer is moved into the
    // ZipArchive.
    const std::string& data = impl->memory;
    auto readAt = [&data](uint64_t offset, size_t count, std::string& out) {
        if (offset + count > data.size()) return false;
        out = data.substr(static_cast<size_t>(offset), count);
        return true;
    };
    if (auto bad = RawNameWithNul(data.size(), readAt)) {
        error =
            "entry \"" + Printable(*bad) + "\" would leave the archive: the name contains a NUL character";
        return nullptr;
    }

    zip_error_t zipError;
    zip_error_init(&zipError);
    // The 0 tells libzip not to free the buffer, which Impl::memory owns.
    zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &zipError);
    if (!source) {
        error = ZipErrorText(&zipError);
        zip_error_fini(&zipError);
        return nullptr;
    }
    impl->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!impl->zip) {
        error = ZipErrorText(&zipError);
        zip_error_fini(&zipError);
        zip_source_free(source);
        return nullptr;
    }
    zip_error_fini(&zipError);
    if (!impl->Index(error)) return nullptr;
    return std::shared_ptr<ZipArchive>(new ZipArchive(std::move(impl)));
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
    // Held to the end of the read, so Close cannot discard the handle in the middle and two reads
    // never use it at once.
    std::lock_guard lock(impl_->mutex);
    zip_t* zip = impl_->zip;
    if (!zip) {
        error = "the archive is closed";
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, it->second, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        error = std::string("cannot read the entry's size: ") + zip_strerror(zip);
        return std::nullopt;
    }
    // Checked before the buffer is allocated, because the size is only what the archive states.
    if (stat.size > kMaxEntryBytes) {
        error = "the entry is too large (" + std::to_string(stat.size) + " bytes)";
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(zip, it->second, 0);
    if (!file) {
        error = std::string("cannot open the entry: ") + zip_strerror(zip);
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(stat.size), '\0');
    zip_uint64_t done = 0;
    while (done < stat.size) {
        const zip_int64_t got = zip_fread(file, bytes.data() + done, stat.size - done);
        if (got < 0) {
            // The message is taken before zip_fclose, which frees the file object that holds it.
            error = std::string("the entry is damaged: ") + zip_file_strerror(file);
            zip_fclose(file);
            return std::nullopt;
        }
        if (got == 0) break;
        done += static_cast<zip_uint64_t>(got);
    }
    // A last read past the end makes libzip check the CRC of what it gave.
    char probe = 0;
    // The entry must end exactly at its stated size: 0 is the expected answer, a negative one
    // means damage, and 1 means there is more data than stated. An empty entry skips the loop
    // above but still gets this read.
    const zip_int64_t extra = done == stat.size ? zip_fread(file, &probe, 1) : 0;
    if (extra < 0) {
        error = std::string("the entry is damaged: ") + zip_file_strerror(file);
        zip_fclose(file);
        return std::nullopt;
    }
    const int closeCode = zip_fclose(file);
    if (done != stat.size || extra != 0) {
        error = "the entry is truncated (" + std::to_string(done) + " of " + std::to_string(stat.size) +
                " bytes)";
        return std::nullopt;
    }
    if (closeCode != 0) {
        error = "the entry is damaged: " + ZipErrorText(closeCode);
        return std::nullopt;
    }
    return bytes;
}

// Waits for a read in progress, and may be called again without effect. Names and Contains keep
// answering afterwards; Read then fails with a reason.
void ZipArchive::Close() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->zip) zip_discard(impl_->zip);
    impl_->zip = nullptr;
}

bool ZipArchive::closed() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->zip == nullptr;
}

bool ZipWriter::Add(std::string name, std::string bytes, std::string& error) {
    std::string why;
    if (!IsSafeEntryName(name, why) || name.back() == '/') {
        error =
            "\"" + Printable(name) + "\" cannot be an entry: " + (why.empty() ? "it names a folder" : why);
        return false;
    }
    // Compares with each earlier entry, so adding takes longer as the archive grows; the vector
    // keeps entries in the order they were added.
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
    // libzip writes nothing at all for an archive without entries; a reader wants the end record.
    if (entries_.empty()) return std::string("PK\x05\x06", 4) + std::string(18, '\0');

    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    if (!target) {
        error = ZipErrorText(&zipError);
        zip_error_fini(&zipError);
        return std::nullopt;
    }
    // Adds a second reference, as zip_close gives up the archive's own. If opening fails, both are
    // still held here, hence the two zip_source_free calls below.
    zip_source_keep(target);  // read back after zip_close
    zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &zipError);
    if (!zip) {
        error = ZipErrorText(&zipError);
        zip_error_fini(&zipError);
        zip_source_free(target);
        zip_source_free(target);
        return std::nullopt;
    }
    zip_error_fini(&zipError);

    // Reads the error text first, since zip_discard frees the archive that holds it. Discarding
    // drops the archive's reference to `target`, and the free after it drops the one kept here.
    auto fail = [&](const std::string& what) {
        error = what + ": " + zip_strerror(zip);
        zip_discard(zip);
        zip_source_free(target);
        return std::nullopt;
    };
    constexpr time_t kFixedTime = 315532800;  // 1980-01-01, the earliest time a zip can hold
    for (const auto& [name, bytes] : entries_) {
        // The bytes are not copied; libzip reads them during zip_close, so `entries_` must not
        // change before then.
        zip_source_t* data = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        if (!data) return fail("cannot add " + name);
        const zip_int64_t at = zip_file_add(zip, name.c_str(), data, ZIP_FL_ENC_UTF_8);
        // zip_file_add takes over `data` only when it succeeds.
        if (at < 0) {
            zip_source_free(data);
            return fail("cannot add " + name);
        }
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(at), kFixedTime, 0);
    }
    if (zip_close(zip) != 0) return fail("cannot write the archive");

    std::string out;
    bool ok = zip_source_open(target) == 0;
    if (ok) {
        zip_source_seek(target, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        ok = size >= 0;
        if (ok) {
            out.resize(static_cast<size_t>(size));
            ok = zip_source_read(target, out.data(), out.size()) == size;
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    if (!ok) {
        error = "cannot read the written archive back";
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
