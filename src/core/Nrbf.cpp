/*
 * Implements the untemplated parts of the binary format: the writer's strings and class metadata,
 * and the reader's headers, ids, counts and class checks. Reads move the one cursor _pos forward
 * after a bounds check, and a violation throws through Fail, except that a wrong root class throws
 * InvalidCastError. Header must run first and End last, because End compares the root id from the
 * header with the first object id seen.
 */
#include "core/Nrbf.h"

#include "core/Utf8.h"

namespace nrbf {

namespace {
bool KnownPrimitive(std::uint8_t p) {
  switch (p) {
    case Boolean:
    case Byte:
    case Double:
    case Int16:
    case Int32:
    case Int64:
    case SByte:
    case Single:
    case UInt16:
    case UInt32:
    case UInt64:
      return true;
    default:
      return false;
  }
}

bool IsSystemName(const std::string& name) {
  return name.rfind("System.", 0) == 0;
}
}  // namespace

// Writes the byte length in groups of 7 bits, lowest first, with the top bit set on every byte but
// the last. Length 300 gives AC 02: the low bits 0x2C with the flag, then 300 >> 7 = 2. The do
// loop makes length 0 a single zero byte.
void Writer::LengthPrefixed(std::string_view text) {
  auto n = static_cast<std::uint32_t>(text.size());
  do {
    std::uint8_t b = n & 0x7F;
    n >>= 7;
    U8(n ? (b | 0x80) : b);
  } while (n);
  Raw(text.data(), text.size());
}

void Writer::ClassInfoAndTypes(const ClassLayout& layout, std::int32_t id) {
  I32(id);
  LengthPrefixed(layout.name);
  I32(static_cast<std::int32_t>(layout.memberNames.size()));
  for (const auto& name : layout.memberNames) LengthPrefixed(name);
  // All the type bytes come before any of the details, hence two passes; ClassHeader reads them in
  // the same order.
  for (const auto& t : layout.memberTypes) U8(t.binaryType);
  for (const auto& t : layout.memberTypes) {
    if (t.binaryType == Primitive || t.binaryType == PrimitiveArray) U8(t.primitive);
    if (t.binaryType == SystemClass) LengthPrefixed(t.className);
    if (t.binaryType == Class) {
      LengthPrefixed(t.className);
      I32(kLibraryId);
    }
  }
}

void Reader::Fail(const std::string& what) const {
  throw FormatError("malformed payload at byte " + std::to_string(_pos) + ": " + what);
}

std::uint8_t Reader::U8() {
  if (Remaining() < 1) Fail("truncated");
  return _data[_pos++];
}

std::int32_t Reader::I32() {
  std::int32_t v;
  RawInto(&v, sizeof v);
  return v;
}

void Reader::RawInto(void* dest, std::size_t size) {
  if (Remaining() < size) Fail("truncated");
  std::memcpy(dest, _data + _pos, size);
  _pos += size;
}

std::string Reader::LengthPrefixed() {
  std::uint32_t n = 0;
  for (int shift = 0;; shift += 7) {
    std::uint8_t b = U8();
    // The fifth byte may add just bits 28 to 30, which keeps the length within 0x7FFFFFFF. A
    // continuation bit here also exceeds 0x07, so the loop cannot run to a sixth byte.
    if (shift == 28 && b > 0x07) Fail("a string length out of range");
    n |= static_cast<std::uint32_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  // Checked before the string is built, so a false length cannot cause a large allocation.
  if (n > Remaining()) Fail("a string longer than the payload");
  std::string text(reinterpret_cast<const char*>(_data + _pos), n);
  _pos += n;
  if (!utf8::IsValid(text)) Fail("a string that is not UTF-8");
  return text;
}

std::uint8_t Reader::NextRecord() {
  for (;;) {
    std::uint8_t t = U8();
    if (t != BinaryLibrary) return t;
    std::int32_t id = I32();
    if (id <= 0 || _libraries.count(id)) Fail("a library id that is not new");
    _libraries[id] = LengthPrefixed();
  }
}

void Reader::ObjectId(std::int32_t id) {
  if (id <= 0) Fail("an object id that is not positive");
  if (!_ids.insert(id).second) Fail("an object id used twice");
  if (_firstId == 0) _firstId = id;
}

std::int32_t Reader::Count(std::int32_t limit) {
  std::int32_t n = I32();
  // Each counted item takes at least one byte, so a count above the bytes left cannot be met.
  // Rejecting it here bounds what callers allocate.
  if (n < 0 || n > limit || static_cast<std::size_t>(n) > Remaining()) Fail("a count out of range");
  return n;
}

void Reader::Header() {
  if (U8() != SerializedStreamHeader) Fail("no stream header");
  _rootId = I32();
  if (_rootId <= 0) Fail("a root id that is not positive");
  I32();  // header id, unused
  std::int32_t major = I32();
  std::int32_t minor = I32();
  if (major != 1 || minor != 0) Fail("an unknown format version");
}

void Reader::End() {
  if (NextRecord() != MessageEnd) Fail("records after the root object");
  if (Remaining() != 0) Fail("bytes after the message end");
  if (_firstId != _rootId) Fail("a root id that names no object");
}

std::string Reader::PeekRootTypeName() {
  // NextRecord may take in a library record, so the libraries are saved along with the cursor.
  // Without restoring both, the real read would meet the same library id again and fail.
  std::size_t pos = _pos;
  auto libraries = _libraries;
  std::string name;
  std::uint8_t t = NextRecord();
  switch (t) {
    case BinaryObjectString:
      name = "System.String";
      break;
    case ArraySingleString:
      name = "System.String[]";
      break;
    case SystemClassWithMembersAndTypes:
    case ClassWithMembersAndTypes:
      I32();
      name = LengthPrefixed();
      break;
    case ArraySinglePrimitive: {
      I32();
      I32();
      std::uint8_t p = U8();
      name = p == Byte ? "System.Byte[]" : "an array of primitive type " + std::to_string(p);
      break;
    }
    case BinaryArray: {
      I32();
      U8();
      if (I32() != 1) Fail("a multi-dimensional array");
      I32();
      if (U8() != Class) Fail("an array of an unexpected element kind");
      name = LengthPrefixed() + "[]";
      break;
    }
    default:
      Fail("an unexpected record type " + std::to_string(t) + " at the root");
  }
  _pos = pos;
  _libraries = std::move(libraries);
  return name;
}

void Reader::ClassHeader(std::uint8_t type, const ClassLayout& expected, bool atRoot) {
  ClassLayout layout;
  if (type == ClassWithMembersAndTypes || type == SystemClassWithMembersAndTypes) {
    std::int32_t id = I32();
    ObjectId(id);
    layout.name = LengthPrefixed();
    std::int32_t count = Count(kMaxMembers);
    for (std::int32_t i = 0; i < count; ++i) layout.memberNames.push_back(LengthPrefixed());
    for (std::int32_t i = 0; i < count; ++i) {
      std::uint8_t b = U8();
      if (b > PrimitiveArray) Fail("an unknown member type");
      layout.memberTypes.push_back({static_cast<BinaryType>(b), NoPrimitive, {}});
    }
    // Details are present only for these four kinds. SystemClass is parsed although LayoutOf does
    // not produce it; the comparison with expected then turns it down.
    for (auto& t : layout.memberTypes) {
      if (t.binaryType == Primitive || t.binaryType == PrimitiveArray) {
        std::uint8_t p = U8();
        if (!KnownPrimitive(p)) Fail("an unknown primitive type");
        t.primitive = static_cast<PrimitiveType>(p);
      } else if (t.binaryType == SystemClass) {
        t.className = LengthPrefixed();
      } else if (t.binaryType == Class) {
        t.className = LengthPrefixed();
        if (!_libraries.count(I32())) Fail("a member type of an unknown library");
      }
    }
    if (type == ClassWithMembersAndTypes) {
      auto lib = _libraries.find(I32());
      if (lib == _libraries.end()) Fail("a class of an unknown library");
      if (lib->second != kLibraryName) Fail("a class of another library: " + lib->second);
    }
    // The record kind and the name must agree: System.Int32 has to come as a system class record,
    // a program class as one that names a library.
    if ((type == SystemClassWithMembersAndTypes) != IsSystemName(layout.name))
      Fail("a system class record for a program class, or the reverse");
    // Keyed by the object's own id, which later ClassWithId records give to reuse this layout.
    _classes[id] = layout;
  } else if (type == ClassWithId) {
    ObjectId(I32());
    auto known = _classes.find(I32());
    if (known == _classes.end()) Fail("a class record that refers to no earlier class");
    layout = known->second;
  } else {
    Fail("expected a class record, found record type " + std::to_string(type));
  }
  // At the root another name means a payload of another type, which callers can tell apart by the
  // exception; deeper down it is malformed data.
  if (layout.name != expected.name) {
    if (atRoot)
      throw InvalidCastError("payload of type " + layout.name + " is not " + expected.name);
    Fail("class " + layout.name + " where " + expected.name + " belongs");
  }
  if (layout != expected) Fail("class " + layout.name + " with members this program does not have");
}

// Reads the fields in the order ListRecord writes them for records. The elements themselves follow
// and are left to the caller.
void Reader::ArrayOfClassHeader(const std::string& elementName, std::int32_t& length) {
  ObjectId(I32());
  if (U8() != 0) Fail("an array that is not single-dimensional");
  if (I32() != 1) Fail("an array of rank other than 1");
  length = Count(kMaxArrayLength);
  if (U8() != Class) Fail("an array of an unexpected element kind");
  if (LengthPrefixed() != elementName) Fail("an array of other elements than " + elementName);
  if (!_libraries.count(I32())) Fail("an array element of an unknown library");
}

std::int32_t Reader::PrimitiveArrayHeader(PrimitiveType expected, std::size_t elementSize) {
  ObjectId(I32());
  std::int32_t n = I32();
  if (n < 0) Fail("a negative array length");
  if (U8() != expected) Fail("an array of another primitive type");
  // Dividing avoids the overflow a product could have: with 10 bytes left and 4-byte elements, at
  // most 2 pass. The payload is the only upper bound here; kMaxArrayLength is not applied.
  if (static_cast<std::size_t>(n) > Remaining() / elementSize)
    Fail("an array longer than the payload");
  return n;
}

}  // namespace nrbf
