/*
 * Derives class layouts from record types and uses them to write values as a stream of records and
 * to read such streams back. Write puts down the header, a library record where classes need one,
 * the root value and the end mark, while Member recurses through the fields. Read compares the
 * root type name first, then walks the same fields in the same order and checks each class's
 * metadata against LayoutOf. Both sides rely on R::Fields visiting members in one fixed order, so
 * reordering fields changes the wire layout.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "core/FieldTraits.h"

// The binary object format of the room payloads ([MS-NRBF]): a header record, a library
// record, class and array records with member names and types, primitive and string values,
// and a message end. Records name their type with a static `WireTypeName` (or a WireType
// specialization, below), e.g.
//
//   static constexpr const char* WireTypeName = "Velmora.PUNOnJoinGameMessage";
//
// The reader is data only: it accepts the shape of the one type the caller asks for and
// nothing else, bounds every length, count and id, and fails with FormatError (malformed or
// unexpected input) or InvalidCastError (a well-formed payload of another type).
namespace nrbf {

// Scalars are copied byte for byte in both directions, and the format is little-endian: I32(1) has
// to give 01 00 00 00.
static_assert(std::endian::native == std::endian::little, "values are written in host order");

using Bytes = std::vector<std::uint8_t>;

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class InvalidCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// These numbers are the first byte of each record on the wire and must not be renumbered. A type
// byte that does not fit the place where it is read ends in Fail.
enum RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ArraySinglePrimitive = 15,
  ArraySingleString = 17,
};

// How a member is declared in class metadata. ClassHeader takes PrimitiveArray as the highest
// valid value, so an entry added above it needs that test changed as well.
enum BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// The wire codes of scalar types. NoPrimitive marks member types without a scalar kind; it is not
// written, and KnownPrimitive refuses it on reading.
enum PrimitiveType : std::uint8_t {
  NoPrimitive = 0,
  Boolean = 1,
  Byte = 2,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

// The library every record of this program belongs to.
inline constexpr std::string_view kLibraryName =
    "Velmora, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
// The reader enforces these three limits and the writer does not apply them, so senders must keep
// their data within them.
inline constexpr int kMaxMembers = 256;
inline constexpr int kMaxArrayLength = 65536;
inline constexpr int kMaxDepth = 32;

// The declared type of one member. Primitive and PrimitiveArray use primitive, Class and
// SystemClass use className. Equality covers all fields, so the unused ones must keep their
// defaults for two layouts to match.
struct MemberType {
  BinaryType binaryType = Primitive;
  PrimitiveType primitive = NoPrimitive;
  std::string className;
  bool operator==(const MemberType&) const = default;
};

// The two vectors run in parallel, one entry per field. Equality depends on order, so the same
// fields in another order count as a different class.
struct ClassLayout {
  std::string name;
  std::vector<std::string> memberNames;
  std::vector<MemberType> memberTypes;
  bool operator==(const ClassLayout&) const = default;
};

// ---- Compile-time mapping of member types

template <class T>
concept Scalar = std::is_arithmetic_v<T> || std::is_enum_v<T>;

// Chooses the wire kind by size and signedness, not by type name: a long is Int64 where it has 8
// bytes and Int32 where it has 4. An enum travels as its underlying type.
template <class T>
constexpr PrimitiveType PrimitiveOf() {
  if constexpr (std::is_enum_v<T>) {
    return PrimitiveOf<std::underlying_type_t<T>>();
  } else if constexpr (std::is_same_v<T, bool>) {
    // Must come before the integral test, because bool is an integral type and would otherwise be
    // declared as Byte.
    return Boolean;
  } else if constexpr (std::is_same_v<T, float>) {
    return Single;
  } else if constexpr (std::is_same_v<T, double>) {
    return Double;
  } else if constexpr (std::is_integral_v<T>) {
    constexpr bool s = std::is_signed_v<T>;
    if constexpr (sizeof(T) == 1) return s ? SByte : Byte;
    if constexpr (sizeof(T) == 2) return s ? Int16 : UInt16;
    if constexpr (sizeof(T) == 4) return s ? Int32 : UInt32;
    if constexpr (sizeof(T) == 8) return s ? Int64 : UInt64;
  } else {
    static_assert(fieldtraits::kUnsupported<T>, "not a primitive");
  }
}

// Names a record for the wire without touching it; the layer that owns the protocol can
// specialize this for a record of a lower layer:
//   template <> struct nrbf::WireType<PlayerProfileCC> {
//     static constexpr const char* name = "PlayerProfileCC";
//   };
template <class T>
struct WireType {};

template <class T>
concept Named = platform::Record<T> &&(
    requires { WireType<T>::name; } ||
    requires {
      { T::WireTypeName } -> std::convertible_to<const char*>;
    });

// Yields the record type behind a value or a record pointer, and void for everything else, which
// is what RecordLike tests.
template <class T>
struct RecordOf {
  using type = void;
};
template <platform::Record T>
struct RecordOf<T> {
  using type = T;
};
template <class T>
requires fieldtraits::RecordPtr<T>
struct RecordOf<T> {
  using type = typename fieldtraits::IsRecordPtr<T>::Pointee;
};

// A record held by value or by pointer.
template <class T>
concept RecordLike = !std::is_void_v<typename RecordOf<T>::type>;

template <class R>
std::string WireName() {
  static_assert(Named<R>, "a record sent as an object needs a WireTypeName or a WireType");
  // A WireType specialization wins over the record's own WireTypeName when both exist.
  if constexpr (requires { WireType<R>::name; }) {
    return WireType<R>::name;
  } else {
    return R::WireTypeName;
  }
}

template <class T>
MemberType MemberTypeOf() {
  using namespace fieldtraits;
  if constexpr (Scalar<T>) {
    return {Primitive, PrimitiveOf<T>(), {}};
  } else if constexpr (fieldtraits::String<T>) {
    return {BinaryType::String, NoPrimitive, {}};
  } else if constexpr (RecordLike<T>) {
    // A record held by value and one held by pointer are declared alike, so switching between them
    // keeps the layout.
    return {Class, NoPrimitive, WireName<typename RecordOf<T>::type>()};
  } else if constexpr (Vector<T>) {
    using E = typename IsVector<T>::Element;
    // A list of records is declared as a plain ObjectArray without a class name. The element class
    // is named in the array record itself, where ArrayOfClassHeader checks it.
    if constexpr (Scalar<E>)
      return {PrimitiveArray, PrimitiveOf<E>(), {}};
    else if constexpr (fieldtraits::String<E>)
      return {StringArray, NoPrimitive, {}};
    else if constexpr (RecordLike<E>)
      return {ObjectArray, NoPrimitive, {}};
    else
      static_assert(kUnsupported<T>, "a list the binary format does not carry");
  } else {
    static_assert(kUnsupported<T>, "a field type the binary format does not carry");
  }
}

// Built once for each record type, on first use. Nested records add just their wire name and not
// their own layout, so a record that points to its own type does not recurse here.
template <platform::Record R>
const ClassLayout& LayoutOf() {
  static const ClassLayout layout = [] {
    ClassLayout l;
    l.name = WireName<R>();
    // A default record is needed only so that Fields has members to visit; their types are taken
    // and their values ignored.
    R probe{};
    auto field = [&](const char* name, const auto& member) {
      l.memberNames.emplace_back(name);
      l.memberTypes.push_back(MemberTypeOf<std::decay_t<decltype(member)>>());
    };
    R::Fields(std::as_const(probe), field);
    return l;
  }();
  return layout;
}

// The type name a payload of T carries at its root.
template <class T>
std::string RootTypeName();

// ---- Writer

class Writer {
 public:
  Bytes out;

  // The basic appends; everything else the writer does comes down to these three.
  void U8(std::uint8_t v) { out.push_back(v); }
  void I32(std::int32_t v) { Raw(&v, sizeof v); }
  void Raw(const void* data, std::size_t size) {
    auto p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + size);
  }
  void LengthPrefixed(std::string_view text);
  void Header() {
    U8(SerializedStreamHeader);
    I32(kRootId);
    // The header id, which the reader skips, followed by the version as major 1 and minor 0, which
    // it insists on.
    I32(-1);
    I32(1);
    I32(0);
  }
  // Must be written before the first class or record array, since the reader refuses a library id
  // it has not met.
  void Library() {
    U8(BinaryLibrary);
    I32(kLibraryId);
    LengthPrefixed(kLibraryName);
  }
  void End() { U8(MessageEnd); }
  std::int32_t NewId() { return _nextId++; }

  template <class T>
  void Scalar(T v) {
    // A bool is written as exactly 0 or 1, because the reader rejects other values. Other scalars
    // take their in-memory size, so an enum over a 16-bit type takes 2 bytes.
    if constexpr (std::is_same_v<T, bool>)
      U8(v ? 1 : 0);
    else
      Raw(&v, sizeof v);
  }

  void StringRecord(std::string_view text, std::int32_t id) {
    U8(BinaryObjectString);
    I32(id);
    LengthPrefixed(text);
  }

  // The first record of a class carries the full metadata and later ones just refer to its id, so
  // a list of three equal records describes the class once.
  template <platform::Record R>
  void ClassRecord(const R& record, std::int32_t id) {
    const ClassLayout& layout = LayoutOf<R>();
    auto known = _metadata.find(layout.name);
    if (known != _metadata.end()) {
      U8(ClassWithId);
      I32(id);
      I32(known->second);
    } else {
      // Registered before the fields are written, so a nested record of the same class can already
      // refer back to this one.
      _metadata.emplace(layout.name, id);
      U8(ClassWithMembersAndTypes);
      ClassInfoAndTypes(layout, id);
      I32(kLibraryId);
    }
    // Field names are not repeated with the values; the reader matches values to fields by
    // position alone.
    auto field = [&](const char*, const auto& member) { Member(member); };
    R::Fields(record, field);
  }

  // Writes one field. Scalars stand inline without a header or id, while strings, records and
  // lists become records of their own, with ids given out in writing order, the parent before its
  // children.
  template <class T>
  void Member(const T& value) {
    using namespace fieldtraits;
    if constexpr (nrbf::Scalar<T>) {
      Scalar(value);
    } else if constexpr (fieldtraits::String<T>) {
      StringRecord(value, NewId());
    } else if constexpr (platform::Record<T>) {
      ClassRecord(value, NewId());
    } else if constexpr (RecordPtr<T>) {
      // A null takes one byte and uses up no id.
      if (value)
        ClassRecord(*value, NewId());
      else
        U8(ObjectNull);
    } else if constexpr (Vector<T>) {
      ListRecord(value, NewId());
    }
  }

  template <class V>
  void ListRecord(const V& list, std::int32_t id) {
    using E = typename fieldtraits::IsVector<V>::Element;
    // Scalars are packed after a single header: three Int32 values take 12 bytes of data. Strings
    // and records are each written as a full record.
    if constexpr (nrbf::Scalar<E>) {
      U8(ArraySinglePrimitive);
      I32(id);
      I32(static_cast<std::int32_t>(list.size()));
      U8(PrimitiveOf<E>());
      for (const E& e : list) Scalar(static_cast<E>(e));
    } else if constexpr (fieldtraits::String<E>) {
      U8(ArraySingleString);
      I32(id);
      I32(static_cast<std::int32_t>(list.size()));
      for (const E& e : list) StringRecord(e, NewId());
    } else {
      using R = typename RecordOf<E>::type;
      U8(BinaryArray);
      I32(id);
      U8(0);  // single-dimensional
      I32(1);
      I32(static_cast<std::int32_t>(list.size()));
      U8(Class);
      LengthPrefixed(WireName<R>());
      I32(kLibraryId);
      for (const E& e : list) Member(e);
    }
  }

  static constexpr std::int32_t kRootId = 1;
  static constexpr std::int32_t kLibraryId = 2;

 private:
  void ClassInfoAndTypes(const ClassLayout& layout, std::int32_t id);

  // Ids 1 and 2 are taken by the root and the library.
  std::int32_t _nextId = 3;
  // Class name to the id of the first object written with that class's metadata.
  std::map<std::string, std::int32_t> _metadata;
};

// Produces a complete payload. Strings, bytes and boxed scalars need no library record. Bytes is
// the only list of scalars accepted at the root; others, and enums, stop the compile.
template <class T>
Bytes Write(const T& value) {
  using namespace fieldtraits;
  Writer w;
  w.Header();
  if constexpr (fieldtraits::String<T>) {
    // The root must carry kRootId, the id the header announced; NewId would not match it.
    w.StringRecord(value, Writer::kRootId);
  } else if constexpr (std::is_same_v<T, Bytes>) {
    w.ListRecord(value, Writer::kRootId);
  } else if constexpr (Scalar<T> && !std::is_enum_v<T>) {
    // A boxed primitive: a system class with the one member m_value.
    w.U8(SystemClassWithMembersAndTypes);
    w.I32(Writer::kRootId);
    w.LengthPrefixed(RootTypeName<T>());
    w.I32(1);
    w.LengthPrefixed("m_value");
    w.U8(Primitive);
    w.U8(PrimitiveOf<T>());
    w.Scalar(value);
  } else if constexpr (platform::Record<T>) {
    w.Library();
    w.ClassRecord(value, Writer::kRootId);
  } else if constexpr (Vector<T> && RecordLike<typename IsVector<T>::Element>) {
    w.Library();
    w.ListRecord(value, Writer::kRootId);
  } else {
    static_assert(kUnsupported<T>, "a payload kind the wrapper does not carry");
  }
  w.End();
  // Without the move the buffer would be copied, because out is a member and not a local variable.
  return std::move(w.out);
}

// ---- Reader

class Reader {
 public:
  // Keeps the pointer and does not copy the bytes, so they must outlive the reader.
  Reader(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

  [[noreturn]] void Fail(const std::string& what) const;
  std::uint8_t U8();
  std::int32_t I32();
  void RawInto(void* dest, std::size_t size);
  std::string LengthPrefixed();
  // Cannot wrap around, since each advance of _pos is checked against this value first.
  std::size_t Remaining() const { return _size - _pos; }
  // The next record's type, after any library records (which are taken in).
  std::uint8_t NextRecord();
  void ObjectId(std::int32_t id);
  std::int32_t Count(std::int32_t limit);
  void Header();
  void End();
  // The type name at the root without consuming anything, for a clear cast error.
  std::string PeekRootTypeName();
  // Reads a class record's metadata (full or by id) and checks it against expected.
  void ClassHeader(std::uint8_t type, const ClassLayout& expected, bool atRoot);
  void ArrayOfClassHeader(const std::string& elementName, std::int32_t& length);
  std::int32_t PrimitiveArrayHeader(PrimitiveType expected, std::size_t elementSize);

  template <class T>
  void Scalar(T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      std::uint8_t b = U8();
      // Other bytes must not be copied into a bool, whose value would then be undefined.
      if (b > 1) Fail("a boolean that is neither 0 nor 1");
      value = b == 1;
    } else {
      // Enum values are not compared with the enumerators, so a record may hold a number that has
      // no name.
      RawInto(&value, sizeof value);
    }
  }

  // Expects the type byte to have been consumed by NextRecord. The metadata has to match before
  // any field is read, as the values carry no names of their own.
  template <platform::Record R>
  void ClassBody(R& record, std::uint8_t type, bool atRoot) {
    ClassHeader(type, LayoutOf<R>(), atRoot);
    // Member and ClassBody call each other for nested records, so this bound keeps hostile or
    // broken nesting from using up the stack. The root counts as level 1.
    if (++_depth > kMaxDepth) Fail("records nested too deeply");
    auto field = [&](const char*, auto& member) { Member(member); };
    R::Fields(record, field);
    --_depth;
  }

  template <class T>
  void Member(T& value) {
    using namespace fieldtraits;
    if constexpr (nrbf::Scalar<T>) {
      Scalar(value);
    } else if constexpr (fieldtraits::String<T>) {
      std::uint8_t t = NextRecord();
      // A null string is accepted and becomes an empty one; the writer itself sends an empty
      // string record instead.
      if (t == ObjectNull) {
        value.clear();
      } else if (t == BinaryObjectString) {
        ObjectId(I32());
        value = LengthPrefixed();
      } else {
        Fail("expected a string record, found record type " + std::to_string(t));
      }
    } else if constexpr (platform::Record<T>) {
      std::uint8_t t = NextRecord();
      // A record held by value cannot be null, so a null leaves it with the contents it already
      // has.
      if (t != ObjectNull) ClassBody(value, t, false);
    } else if constexpr (RecordPtr<T>) {
      std::uint8_t t = NextRecord();
      if (t == ObjectNull) {
        value = nullptr;
      } else {
        // Filled before it is assigned, so value keeps its old contents if the read throws.
        auto fresh = IsRecordPtr<T>::Make();
        ClassBody(*fresh, t, false);
        value = std::move(fresh);
      }
    } else if constexpr (Vector<T>) {
      std::uint8_t t = NextRecord();
      if (t == ObjectNull)
        value.clear();
      else
        List(value, t);
    }
  }

  // Reads into a separate list and moves it over at the end, so a failure part way leaves the
  // caller's list unchanged.
  template <class V>
  void List(V& list, std::uint8_t type) {
    using E = typename fieldtraits::IsVector<V>::Element;
    V items;
    if constexpr (nrbf::Scalar<E>) {
      if (type != ArraySinglePrimitive) Fail("expected an array of primitives");
      std::int32_t n = PrimitiveArrayHeader(PrimitiveOf<E>(), sizeof(E));
      items.resize(static_cast<std::size_t>(n));
      for (std::int32_t i = 0; i < n; ++i) {
        // Read through a local variable because the elements of a std::vector<bool> cannot be
        // bound to a bool reference.
        E e{};
        Scalar(e);
        items[static_cast<std::size_t>(i)] = e;
      }
    } else if constexpr (fieldtraits::String<E>) {
      if (type != ArraySingleString) Fail("expected an array of strings");
      ObjectId(I32());
      std::int32_t n = Count(kMaxArrayLength);
      // The length has been checked against the bytes left and kMaxArrayLength, so this allocation
      // is bounded.
      items.resize(static_cast<std::size_t>(n));
      for (auto& e : items) Member(e);
    } else {
      if (type != BinaryArray) Fail("expected an array of records");
      std::int32_t n = 0;
      ArrayOfClassHeader(WireName<typename RecordOf<E>::type>(), n);
      items.resize(static_cast<std::size_t>(n));
      for (auto& e : items) Member(e);
    }
    list = std::move(items);
  }

 private:
  const std::uint8_t* _data;
  std::size_t _size;
  std::size_t _pos = 0;
  int _depth = 0;
  std::int32_t _rootId = 0;
  std::int32_t _firstId = 0;
  std::map<std::int32_t, std::string> _libraries;
  // Layouts by the id of the object that brought them, for ClassWithId records to look up.
  std::map<std::int32_t, ClassLayout> _classes;
  std::unordered_set<std::int32_t> _ids;
};

// The result is compared as text with PeekRootTypeName, so both must build the same names: a list
// of records is the element's wire name followed by []. Bytes has to be tested before the general
// list case, as its elements are no records.
template <class T>
std::string RootTypeName() {
  using namespace fieldtraits;
  if constexpr (fieldtraits::String<T>)
    return "System.String";
  else if constexpr (std::is_same_v<T, Bytes>)
    return "System.Byte[]";
  else if constexpr (std::is_same_v<T, bool>)
    return "System.Boolean";
  else if constexpr (std::is_same_v<T, std::uint8_t>)
    return "System.Byte";
  else if constexpr (std::is_same_v<T, std::int8_t>)
    return "System.SByte";
  else if constexpr (std::is_same_v<T, std::int16_t>)
    return "System.Int16";
  else if constexpr (std::is_same_v<T, std::uint16_t>)
    return "System.UInt16";
  else if constexpr (std::is_same_v<T, std::int32_t>)
    return "System.Int32";
  else if constexpr (std::is_same_v<T, std::uint32_t>)
    return "System.UInt32";
  else if constexpr (std::is_same_v<T, std::int64_t>)
    return "System.Int64";
  else if constexpr (std::is_same_v<T, std::uint64_t>)
    return "System.UInt64";
  else if constexpr (std::is_same_v<T, float>)
    return "System.Single";
  else if constexpr (std::is_same_v<T, double>)
    return "System.Double";
  else if constexpr (platform::Record<T>)
    return WireName<T>();
  else if constexpr (Vector<T>)
    return WireName<typename RecordOf<typename IsVector<T>::Element>::type>() + "[]";
  else
    static_assert(kUnsupported<T>, "a payload kind the wrapper does not carry");
}

// Reads a whole payload as exactly one T. The name check comes before any value is decoded, so a
// payload of another type gives InvalidCastError and not a confusing format error.
template <class T>
T Read(const std::uint8_t* data, std::size_t size) {
  using namespace fieldtraits;
  Reader r(data, size);
  r.Header();
  std::string expected = RootTypeName<T>();
  std::string actual = r.PeekRootTypeName();
  if (actual != expected)
    throw InvalidCastError("payload of type " + actual + " is not " + expected);
  T value{};
  // The peek put the cursor back, so the root record is read again from its type byte.
  std::uint8_t type = r.NextRecord();
  if constexpr (fieldtraits::String<T>) {
    r.ObjectId(r.I32());
    value = r.LengthPrefixed();
  } else if constexpr (std::is_same_v<T, Bytes>) {
    r.List(value, type);
  } else if constexpr (Scalar<T>) {
    // A scalar has no Fields to derive a layout from, so the layout that Write puts down for a
    // boxed value is built by hand.
    ClassLayout boxed{expected, {"m_value"}, {{Primitive, PrimitiveOf<T>(), {}}}};
    r.ClassHeader(type, boxed, true);
    r.Scalar(value);
  } else if constexpr (platform::Record<T>) {
    r.ClassBody(value, type, true);
  } else {
    r.List(value, type);
  }
  // Must pass before the value is returned: it rejects further records, leftover bytes and a root
  // id that does not match the first object.
  r.End();
  return value;
}

}  // namespace nrbf
