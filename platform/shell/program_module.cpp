/*
 * Tells whether an ELF shared object is shorter than its own headers claim, then opens the module
 * beside the running program and checks the entry it exports. moduleCutShort reads the identity
 * bytes and the ELF header, and reachOf walks the program and section header tables through
 * readAt. extentEnd adds offsets and lengths without wrapping. openProgramModule runs that check
 * before dlopen, so a truncated file is refused before the loader maps it. It then finds the entry
 * with dlsym, compares its build string and interface version, and returns the table of functions;
 * each refusal throws UserError built by one lambda.
 */
#include "platform/shell/program_module.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/text/c_file.h"
#include "platform/text/errors.h"

namespace platform::shell {

namespace fs = std::filesystem;

namespace {

// The end of `count` entries of `size` bytes from `offset`, or the largest
// value when the sum does not fit: a header that points past any file.
std::uint64_t extentEnd(std::uint64_t offset, std::uint64_t count, std::uint64_t size) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // Guards the multiplication: when count exceeds max / size, count * size would wrap. Example:
    // offset 64, count 3, size 56 gives 64 + 168 = 232.
    if (size != 0 && count > most / size) return most;
    const std::uint64_t length = count * size;
    return offset > most - length ? most : offset + length;
}

bool readAt(std::FILE* file, std::uint64_t offset, void* into, std::size_t length) {
    // off_t is signed, so a larger offset would turn negative in the cast below.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    if (::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(into, 1, length, file) == length;
}

// How far into the file its own headers reach: the program and section header
// tables and every segment and section that has bytes in the file.
// `header` has been read whole.
std::uint64_t reachOf(std::FILE* file, const ElfW(Ehdr) & header, std::uint64_t fileSize) {
    std::uint64_t reach = sizeof header;
    if (header.e_phnum != 0) {
        const std::uint64_t end = extentEnd(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)));
        reach = std::max(reach, end);
        // A table of another entry size, or one past the end, is not read, but its end already
        // counts in reach, so the file is still reported as cut short.
        if (header.e_phentsize != sizeof(ElfW(Phdr)) || end > fileSize) return reach;
        std::vector<ElfW(Phdr)> segments(header.e_phnum);
        // end - e_phoff equals e_phnum * sizeof(Phdr) here, because end is no larger than fileSize
        // and therefore did not saturate.
        if (!readAt(file, header.e_phoff, segments.data(), end - header.e_phoff)) return reach;
        for (const auto& segment : segments)
            reach = std::max(reach, extentEnd(segment.p_offset, 1, segment.p_filesz));
    }
    if (header.e_shnum != 0) {
        const std::uint64_t end = extentEnd(header.e_shoff, header.e_shnum, sizeof(ElfW(Shdr)));
        reach = std::max(reach, end);
        if (header.e_shentsize != sizeof(ElfW(Shdr)) || end > fileSize) return reach;
        std::vector<ElfW(Shdr)> sections(header.e_shnum);
        if (!readAt(file, header.e_shoff, sections.data(), end - header.e_shoff)) return reach;
        for (const auto& section : sections)
            if (section.sh_type != SHT_NOBITS)
                reach = std::max(reach, extentEnd(section.sh_offset, 1, section.sh_size));
    }
    return reach;
}

}  // namespace

std::string moduleCutShort(const fs::path& path) {
    const platform::text::CFile file(std::fopen(path.c_str(), "rbe"));
    if (!file) return {};
    struct stat status {};
    // A missing file or one that is not regular gives "", leaving dlopen to report it in its own
    // words.
    if (::fstat(::fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    unsigned char ident[EI_NIDENT] = {};
    const std::size_t got = std::fread(ident, 1, sizeof ident, file.get());
    // Only an object the loader would go on to map can be cut short; it turns
    // away anything else (another class, another byte order, no ELF at all)
    // before it maps a byte.
    const unsigned char ownClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    const unsigned char ownOrder =
        std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    // Fewer than SELFMAG bytes, or no ELF magic, means no such object.
    if (got < SELFMAG || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return {};
    std::uint64_t reach = sizeof(ElfW(Ehdr));
    ElfW(Ehdr) header{};
    // When fewer than EI_NIDENT bytes were read, class and byte order go unchecked. For example, a
    // 10-byte file with the magic keeps reach at sizeof(Ehdr), which is 64 on a 64-bit build, so
    // it is reported as holding 10 bytes that reach to byte 64.
    if (got == sizeof ident && ident[EI_CLASS] != ownClass) return {};
    if (got == sizeof ident && ident[EI_DATA] != ownOrder) return {};
    if (fileSize >= sizeof header && readAt(file.get(), 0, &header, sizeof header))
        reach = reachOf(file.get(), header, fileSize);
    if (reach <= fileSize) return {};
    return "it holds " + std::to_string(fileSize) + " bytes; its headers reach to byte " +
           std::to_string(reach);
}

const void* openProgramModule(const ProgramModule& module, const std::string& list) {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    // If /proc/self/exe cannot be read, the path is the bare file name, and dlopen then searches
    // its usual directories.
    const fs::path path = (error ? fs::path() : executable.parent_path()) / module.file;
    const std::string program = module.program;
    auto refuse = [&](const std::string& why) {
        return UserError(program + " cannot show its windows or print: its Qt module " +
                         path.string() + " " + why);
    };
    std::string reinstall = " Install " + program + " and its module from one build.";
    if (!list.empty())
        reinstall += " The list " + list + " was left as it was: nothing was " + module.work + ".";
    // Refused like a module of another build: it is not the module that build made.
    if (const std::string missing = moduleCutShort(path); !missing.empty())
        throw refuse("does not match this " + program + " (the file is cut short: " + missing +
                     ")." + reinstall);
    // RTLD_NOW resolves every symbol now, so an unresolved one fails here rather than at a later
    // call into the module.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, so a fallback reason is supplied.
        const char* why = dlerror();
        throw refuse("cannot be opened (" + std::string(why ? why : "no reason given") + ")." +
                     reinstall);
    }
    const auto* entry = static_cast<const ModuleEntry*>(dlsym(handle, module.entry));
    if (!entry) {
        throw refuse("has no " + std::string(module.entry) + ": it is not the module of this " +
                     program + "." + reinstall);
    }
    // A null build string counts as another build, as does any string that differs from
    // ZV_BUILD_IDENTITY.
    const bool sameBuild = entry->build && std::strcmp(entry->build, ZV_BUILD_IDENTITY) == 0;
    // A null parts pointer is refused too, so a returned table is never null.
    if (!sameBuild || entry->interfaceVersion != module.interfaceVersion || !entry->parts) {
        throw refuse("does not match this " + program + " (the module: build " +
                     std::string(entry->build ? entry->build : "unnamed") + ", interface " +
                     std::to_string(entry->interfaceVersion) + "; the program: build " +
                     ZV_BUILD_IDENTITY + ", interface " + std::to_string(module.interfaceVersion) +
                     ")." + reinstall);
    }
    return entry->parts;
}

}  // namespace platform::shell
