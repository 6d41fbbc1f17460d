/*
 * Loads a library's file whole and answers questions about its symbols, dependencies and writable
 * data by viewing parts of that buffer as ELF structures. The file header leads to the section and
 * program header tables, and a section's link field leads to the strings that its entries name.
 * The spans and references used inside the class point into the buffer; the public methods return
 * copies.
 */
#include "tests/support/elf_file.h"

#include <fstream>
#include <stdexcept>

namespace tests {

ElfFile::ElfFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) throw std::runtime_error("cannot open " + path);
  bytes_.resize(static_cast<size_t>(file.tellg()));
  file.seekg(0).read(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
}

template <class Entry>
std::span<const Entry> ElfFile::entries(size_t offset, size_t count) const {
  // An offset at or past the end of the file throws here, even for a count of 0.
  return {reinterpret_cast<const Entry*>(&bytes_.at(offset)), count};
}

template <class Entry>
std::span<const Entry> ElfFile::contents(const ElfW(Shdr) & of) const {
  return entries<Entry>(of.sh_offset, of.sh_size / sizeof(Entry));
}

const ElfW(Ehdr) & ElfFile::header() const { return entries<ElfW(Ehdr)>(0, 1)[0]; }

std::span<const ElfW(Shdr)> ElfFile::sections() const {
  return entries<ElfW(Shdr)>(header().e_shoff, header().e_shnum);
}

const ElfW(Shdr) & ElfFile::section(uint32_t type) const {
  for (const auto& candidate : sections()) {
    if (candidate.sh_type == type) return candidate;
  }
  throw std::runtime_error("no section of type " + std::to_string(type));
}

std::string ElfFile::text(size_t string_section, size_t offset) const {
  return &bytes_.at(sections()[string_section].sh_offset + offset);
}

std::vector<Symbol> ElfFile::symbols(uint32_t table_type) const {
  const auto& table = section(table_type);
  std::vector<Symbol> found;
  for (const auto& symbol : contents<ElfW(Sym)>(table)) {
    // Undefined symbols are the imports; the table's null entry is dropped here too.
    if (symbol.st_shndx == SHN_UNDEF) continue;
    found.push_back({text(table.sh_link, symbol.st_name), symbol.st_value, symbol.st_size,
                     ELF32_ST_BIND(symbol.st_info) == STB_LOCAL,
                     ELF32_ST_TYPE(symbol.st_info) == STT_FUNC});
  }
  return found;
}

bool ElfFile::has_dynamic_entry(int tag) const {
  // A file without a dynamic section throws instead of giving false.
  for (const auto& entry : contents<ElfW(Dyn)>(section(SHT_DYNAMIC))) {
    if (entry.d_tag == tag) return true;
  }
  return false;
}

std::vector<std::string> ElfFile::needed_libraries() const {
  const auto& dynamic = section(SHT_DYNAMIC);
  std::vector<std::string> names;
  for (const auto& entry : contents<ElfW(Dyn)>(dynamic)) {
    if (entry.d_tag == DT_NEEDED) names.push_back(text(dynamic.sh_link, entry.d_un.d_val));
  }
  return names;
}

std::vector<std::string> ElfFile::writable_sections() const {
  // Without a PT_GNU_RELRO segment this stays zero, an empty range that can hold no section of
  // nonzero size.
  ElfW(Phdr) sealed = {};
  for (const auto& segment : entries<ElfW(Phdr)>(header().e_phoff, header().e_phnum)) {
    if (segment.p_type == PT_GNU_RELRO) sealed = segment;
  }
  std::vector<std::string> names;
  for (const auto& s : sections()) {
    // The whole section must lie in the segment: if that spans 0x3000 to 0x4000, a section of
    // 0x200 bytes at 0x3F00 ends at 0x4100 and still counts as writable.
    const bool is_sealed =
        s.sh_addr >= sealed.p_vaddr && s.sh_addr + s.sh_size <= sealed.p_vaddr + sealed.p_memsz;
    if ((s.sh_flags & SHF_WRITE) != 0 && s.sh_size > 0 && !is_sealed) {
      names.push_back(text(header().e_shstrndx, s.sh_name));
    }
  }
  return names;
}

}  // namespace tests
