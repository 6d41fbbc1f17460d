// As much of a shared library's file as the tests inspect. It has this program's word size.
#pragma once

#include <link.h>

#include <span>
#include <string>
#include <vector>

namespace tests {

struct Symbol {
  std::string name;
  uintptr_t offset;  // from where the library is loaded
  size_t size;
  bool local;
  bool function;
};

class ElfFile {
 public:
  explicit ElfFile(const std::string& path);

  // The defined symbols of SHT_SYMTAB or SHT_DYNSYM.
  [[nodiscard]] std::vector<Symbol> symbols(uint32_t table_type) const;
  [[nodiscard]] bool has_dynamic_entry(int tag) const;
  [[nodiscard]] std::vector<std::string> needed_libraries() const;

  // Those that stay writable once the loader has applied the relocations.
  [[nodiscard]] std::vector<std::string> writable_sections() const;

 private:
  template <class Entry>
  [[nodiscard]] std::span<const Entry> entries(size_t offset, size_t count) const;
  template <class Entry>
  [[nodiscard]] std::span<const Entry> contents(const ElfW(Shdr) & of) const;

  [[nodiscard]] const ElfW(Ehdr) & header() const;
  [[nodiscard]] std::span<const ElfW(Shdr)> sections() const;
  [[nodiscard]] const ElfW(Shdr) & section(uint32_t type) const;
  [[nodiscard]] std::string text(size_t string_section, size_t offset) const;

  std::vector<char> bytes_;
};

}  // namespace tests
