/*
 * Keeps a registry tree in memory and mirrors it in a text file below the current root directory.
 * Public calls that use the tree go through current, which takes the mutex and loads the file when
 * the root has changed; calls that change the tree then write the whole file again through save. A
 * handle holds a path rather than a pointer to a node, so each use looks the node up afresh and
 * notices a deleted key. The set of open handles decides which handles are valid.
 */
#include "zcom/Registry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include <stdio.h>

#include "zwin/Root.h"

struct zcom_key {
  std::vector<std::string> path;  // below HKEY_CLASSES_ROOT
};

namespace {

// Orders names without regard to ASCII case, so "CLSID" and "clsid" are one key. Other bytes
// compare by their unsigned value. The spelling stored first stays when the same name is set again
// in another case.
struct CaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
      return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
    });
  }
};

// Each node owns its children, so erasing one child frees everything below it.
struct Node {
  std::map<std::string, std::string, CaseLess> values;  // "" is the default value
  std::map<std::string, std::unique_ptr<Node>, CaseLess> children;
};

// Its empty path stands for the top of the tree; HKEY_CLASSES_ROOT points here, and this handle is
// never in the open set.
zcom_key root_key;

struct Registry {
  // Guards the other members; the helpers that take a Registry expect the caller to hold it.
  std::mutex mutex;
  std::string loaded_root;
  bool loaded = false;
  Node tree;
  std::set<HKEY> open;  // handles handed out and not yet closed
};

Registry& registry() {
  static Registry instance;
  return instance;
}

std::string file_path(const std::string& root) { return root + "/classes.reg"; }

// Tabs separate fields and newlines end records in the file, so neither may appear raw inside a
// field. The backslash is doubled to keep the escapes unambiguous: the path A\B is written as
// A\\B.
std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// Reverses escape; a lone backslash at the end or an unknown escape gives false, and load then
// skips the line.
bool unescape(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      *out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': *out += '\\'; break;
      case 't': *out += '\t'; break;
      case 'n': *out += '\n'; break;
      case 'r': *out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

// Empty fields are kept, which a default value needs: its line has nothing between the second and
// third tabs and still yields four fields. Splitting must come before unescape, or a tab inside a
// text would look like a separator.
std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Path parts of "A\B\C"; false for an empty part.
bool split_path(const char* subkey, std::vector<std::string>* parts) {
  parts->clear();
  // Null or empty text means the key itself, with no parts; node_of relies on this.
  if (subkey == nullptr || *subkey == 0) return true;
  std::string text(subkey);
  size_t start = 0;
  for (;;) {
    size_t sep = text.find('\\', start);
    std::string part = text.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    // Refuses a leading, trailing or doubled backslash, so no key can have an empty name.
    if (part.empty()) return false;
    parts->push_back(part);
    if (sep == std::string::npos) return true;
    start = sep + 1;
  }
}

// Walks one child per path part and gives the tree itself for an empty path. With create set,
// missing keys are added on the way and the result is never null; otherwise the first missing part
// gives null.
Node* find(Node& tree, const std::vector<std::string>& path, bool create) {
  Node* node = &tree;
  for (const std::string& part : path) {
    auto it = node->children.find(part);
    if (it == node->children.end()) {
      if (!create) return nullptr;
      it = node->children.emplace(part, std::make_unique<Node>()).first;
    }
    node = it->second.get();
  }
  return node;
}

// The file holds "K\tpath" lines for keys and "V\tpath\tname\ttext" lines
// for values, path parts joined by '\' and every field escaped. Lines that
// do not parse are skipped.
void load(Registry& reg) {
  // Starts from an empty tree, so a missing file simply means an empty registry.
  reg.tree = Node{};
  std::ifstream in(file_path(reg.loaded_root), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields = split_fields(line);
    std::string path_text;
    std::vector<std::string> path;
    if (fields.size() < 2 || !unescape(fields[1], &path_text) || !split_path(path_text.c_str(), &path)) continue;
    if (fields[0] == "K" && fields.size() == 2) {
      find(reg.tree, path, true);
    } else if (fields[0] == "V" && fields.size() == 4) {
      std::string name;
      std::string text;
      if (!unescape(fields[2], &name) || !unescape(fields[3], &text)) continue;
      // Creates the key if needed, so a value line does not depend on an earlier key line.
      find(reg.tree, path, true)->values[name] = text;
    }
  }
}

void write_node(std::ostream& out, const Node& node, const std::string& path) {
  // The key line lets a key without values or subkeys survive a reload. The root gets none, since
  // it always exists.
  if (!path.empty()) out << "K\t" << escape(path) << '\n';
  for (const auto& [name, text] : node.values) {
    out << "V\t" << escape(path) << '\t' << escape(name) << '\t' << escape(text) << '\n';
  }
  for (const auto& [name, child] : node.children) {
    write_node(out, *child, path.empty() ? name : path + "\\" + name);
  }
}

// Writes the whole tree through a temporary file and a rename.
LONG save(Registry& reg) {
  // The error can be ignored because a missing directory makes opening the file below fail.
  std::error_code ignored;
  std::filesystem::create_directories(reg.loaded_root, ignored);
  std::string target = file_path(reg.loaded_root);
  std::string temporary = target + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return ERROR_WRITE_FAULT;
    // The tree is written and flushed in this block, so the stream is closed before the rename and
    // a failed write leaves the old file in place.
    write_node(out, reg.tree, "");
    out.flush();
    if (!out) return ERROR_WRITE_FAULT;
  }
  return ::rename(temporary.c_str(), target.c_str()) == 0 ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// The registry of the current root, loaded when the root changed.
Registry& current(std::unique_lock<std::mutex>& lock) {
  Registry& reg = registry();
  // The lock is handed to the caller's variable, so the mutex stays held for as long as the caller
  // uses the returned reference.
  lock = std::unique_lock<std::mutex>(reg.mutex);
  std::string root = zwin_root();
  if (!reg.loaded || root != reg.loaded_root) {
    // Set before load, which builds the file's path from it.
    reg.loaded_root = root;
    reg.loaded = true;
    load(reg);
  }
  return reg;
}

// The full path of subkey below key; false for a bad handle or path.
LONG resolve(Registry& reg, HKEY key, const char* subkey, std::vector<std::string>* path) {
  // The handle is looked up in the open set before it is dereferenced, so a closed handle gives an
  // error instead of a read of freed memory.
  if (key != HKEY_CLASSES_ROOT && reg.open.count(key) == 0) return ERROR_INVALID_HANDLE;
  std::vector<std::string> parts;
  if (!split_path(subkey, &parts)) return ERROR_INVALID_PARAMETER;
  *path = key->path;
  path->insert(path->end(), parts.begin(), parts.end());
  return ERROR_SUCCESS;
}

LONG open_key(HKEY parent, const char* subkey, HKEY* result, bool create) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::unique_lock<std::mutex> lock;
  Registry& reg = current(lock);
  std::vector<std::string> path;
  if (LONG status = resolve(reg, parent, subkey, &path)) return status;
  // Creating a key that already exists just opens it, and the file is written only when something
  // was added.
  bool existed = find(reg.tree, path, false) != nullptr;
  if (!existed && !create) return ERROR_FILE_NOT_FOUND;
  if (!existed) {
    find(reg.tree, path, true);
    if (LONG status = save(reg)) return status;
  }
  // Every open makes a new handle, even for the same key, and each must go to RegCloseKey, which
  // frees it.
  auto* key = new zcom_key{path};
  reg.open.insert(key);
  *result = key;
  return ERROR_SUCCESS;
}

// The node a handle names (the key may have been deleted meanwhile).
LONG node_of(Registry& reg, HKEY key, Node** node) {
  // Only the path is remembered, so a handle to a deleted key works again once a key is created at
  // the same path.
  std::vector<std::string> path;
  if (LONG status = resolve(reg, key, nullptr, &path)) return status;
  *node = find(reg.tree, path, false);
  return *node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG delete_key(HKEY parent, const char* subkey, bool tree) {
  std::unique_lock<std::mutex> lock;
  Registry& reg = current(lock);
  std::vector<std::string> path;
  if (LONG status = resolve(reg, parent, subkey, &path)) return status;
  // An empty subkey under another handle names that handle's own key, which may be deleted.
  if (path.empty()) return ERROR_ACCESS_DENIED;  // the root itself stays
  std::string last = path.back();
  // The search stops at the parent because its children map owns the node to erase.
  path.pop_back();
  Node* owner = find(reg.tree, path, false);
  // Without a parent the iterator is only a placeholder; the next line tests owner first and never
  // compares it.
  auto it = owner ? owner->children.find(last) : decltype(owner->children.end()){};
  if (owner == nullptr || it == owner->children.end()) return ERROR_FILE_NOT_FOUND;
  if (!tree && !it->second->children.empty()) return ERROR_KEY_HAS_CHILDREN;
  owner->children.erase(it);
  return save(reg);
}

// Gives one line per key and one per value, with "@" for the default value's empty name.
void list_node(const Node& node, const std::string& path, std::vector<std::string>* lines) {
  lines->push_back(path);
  for (const auto& [name, text] : node.values) {
    lines->push_back(path + " " + (name.empty() ? "@" : name) + " = " + text);
  }
  for (const auto& [name, child] : node.children) list_node(*child, path + "\\" + name, lines);
}

}  // namespace

HKEY const HKEY_CLASSES_ROOT = &root_key;

LONG RegCreateKey(HKEY parent, const char* subkey, HKEY* result) { return open_key(parent, subkey, result, true); }

LONG RegOpenKey(HKEY parent, const char* subkey, HKEY* result) { return open_key(parent, subkey, result, false); }

LONG RegCloseKey(HKEY key) {
  // Closing needs neither the tree nor the file, so it skips current and cannot trigger a reload.
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  if (key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  if (reg.open.erase(key) == 0) return ERROR_INVALID_HANDLE;
  delete key;
  return ERROR_SUCCESS;
}

// A null name means the default value, stored under the empty name. The key must already exist,
// and each successful set rewrites the file.
LONG RegSetValue(HKEY key, const char* name, const char* text) {
  if (text == nullptr) return ERROR_INVALID_PARAMETER;
  std::unique_lock<std::mutex> lock;
  Registry& reg = current(lock);
  Node* node = nullptr;
  if (LONG status = node_of(reg, key, &node)) return status;
  node->values[name ? name : ""] = text;
  return save(reg);
}

LONG RegQueryValue(HKEY key, const char* name, std::string* text) {
  if (text == nullptr) return ERROR_INVALID_PARAMETER;
  std::unique_lock<std::mutex> lock;
  Registry& reg = current(lock);
  Node* node = nullptr;
  if (LONG status = node_of(reg, key, &node)) return status;
  auto it = node->values.find(name ? name : "");
  // A missing value leaves *text unchanged.
  if (it == node->values.end()) return ERROR_FILE_NOT_FOUND;
  *text = it->second;
  return ERROR_SUCCESS;
}

LONG RegDeleteValue(HKEY key, const char* name) {
  std::unique_lock<std::mutex> lock;
  Registry& reg = current(lock);
  Node* node = nullptr;
  if (LONG status = node_of(reg, key, &node)) return status;
  if (node->values.erase(name ? name : "") == 0) return ERROR_FILE_NOT_FOUND;
  return save(reg);
}

LONG RegEnumKey(HKEY key, DWORD index, std::string* name) {
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  std::unique_lock<std::mutex> lock;
  Registry& reg = current(lock);
  Node* node = nullptr;
  if (LONG status = node_of(reg, key, &node)) return status;
  // Indexes follow the sorted order of names and shift when keys are added or deleted. Index 0
  // with this result means no subkeys, which is how Runner::remove recognises an empty key.
  if (index >= node->children.size()) return ERROR_NO_MORE_ITEMS;
  *name = std::next(node->children.begin(), index)->first;
  return ERROR_SUCCESS;
}

LONG RegDeleteKey(HKEY parent, const char* subkey) { return delete_key(parent, subkey, false); }

LONG RegDeleteTree(HKEY parent, const char* subkey) { return delete_key(parent, subkey, true); }

std::string zcom_registry_listing(const char* module_path) {
  std::vector<std::string> lines;
  {
    // The lock covers only the copying; sorting and replacing work on the copied lines.
    std::unique_lock<std::mutex> lock;
    Registry& reg = current(lock);
    list_node(reg.tree, "HKEY_CLASSES_ROOT", &lines);
  }
  std::string module = module_path ? module_path : "";
  std::string out;
  std::sort(lines.begin(), lines.end());
  for (std::string& line : lines) {
    if (!module.empty()) {
      // The marker is 8 characters long, so after a match at 5 the search goes on at 13 and never
      // looks inside the marker just inserted.
      for (size_t at = line.find(module); at != std::string::npos; at = line.find(module, at + 8)) {
        line.replace(at, module.size(), "<MODULE>");
      }
    }
    out += line;
    out += '\n';
  }
  return out;
}
