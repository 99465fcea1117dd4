// hostsim's COM objects over the model: one wrapper per model object while anything holds it,
// the wrapper gone, with its hold on the model, once the last count on it is, and the names
// and dispatch ids each object answers, as the host documents them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sim/client/server_process.h"
#include "sim/model/sim_host.h"
#include "sim/server/busy.h"
#include "sim/server/dispatch.h"
#include "sim/server/type_library.h"
#include "win32/com.h"

namespace {

using hostsim::Kind;
using win32::ComPtr;

// How the host's clients invoke its members, written out: a read as property get and method
// together, a write as property put, a call as method.
constexpr WORD kRead = DISPATCH_PROPERTYGET | DISPATCH_METHOD;

class ObjectTableTest : public ::testing::Test {
 protected:
  ObjectTableTest() { model_.AddDocument("doc1", 2); }

  // Each wrapper holds its model object once, so the model's count tells whether it lives.
  int ModelRefs(const std::string& id) const { return model_.RefsOf(id); }

  // An invoke of `id` on `object` as `flags`, with `args` given first to last; a property put
  // passes its value as the named argument that automation requires.
  HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, win32::UniqueVariant* result,
                 std::vector<VARIANT> args = {}) {
    std::reverse(args.begin(), args.end());  // rgvarg holds the arguments last first
    DISPID put = DISPID_PROPERTYPUT;
    const bool named = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    DISPPARAMS params{args.data(), named ? &put : nullptr, static_cast<UINT>(args.size()), named ? 1u : 0u};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result ? result->get() : nullptr, nullptr,
                          nullptr);
  }
  HRESULT Read(IDispatch* object, DISPID id, win32::UniqueVariant& result, std::vector<VARIANT> args = {}) {
    return Invoke(object, id, kRead, &result, std::move(args));
  }
  ComPtr<IDispatch> ReadObject(IDispatch* object, DISPID id, std::vector<VARIANT> args = {}) {
    win32::UniqueVariant result;
    EXPECT_EQ(Read(object, id, result, std::move(args)), S_OK) << id;
    return result->vt == VT_DISPATCH ? ComPtr<IDispatch>(result->pdispVal) : nullptr;
  }

  // Members are destroyed in reverse order: the table goes before the library, the clock and the
  // model, and COM is left last. The table is built from the clock and the library, so it has to
  // stay below both.
  win32::UniqueCoInitialize apartment_;
  sim::Host model_;
  hostsim::BusyClock busy_;
  hostsim::TypeLibrary library_{hostsim::WindowsPath(QUORVEL_HOSTSIM_EXE)};
  hostsim::ObjectTable objects_{busy_, library_};
};

TEST_F(ObjectTableTest, TheApplicationsWrapperGoesWithItsLastOwner) {
  {
    // Two wraps of one model object must share a wrapper. The model's count is therefore 1 after
    // both, still 1 after the first pointer is reset, and 0 once the block ends.
    ComPtr<IDispatch> application = objects_.Wrap(model_.Application(), Kind::Application);
    ComPtr<IDispatch> again = objects_.Wrap(model_.Application(), Kind::Application);
    EXPECT_EQ(application, again) << "one COM identity per model object";
    EXPECT_EQ(ModelRefs("app"), 1);
    application.Reset();
    EXPECT_EQ(ModelRefs("app"), 1) << "the second owner still holds the wrapper";
  }
  EXPECT_EQ(ModelRefs("app"), 0) << "the application's wrapper outlived every owner";
}

TEST_F(ObjectTableTest, AnObjectHandedOutByAReadIsHeldByTheResultAlone) {
  // Held for the whole test, so the application's wrapper is not released and the list of releases
  // checked at the end can name the document alone.
  ComPtr<IDispatch> application = objects_.Wrap(model_.Application(), Kind::Application);
  {
    win32::UniqueVariant document;
    ASSERT_EQ(Read(application.Get(), 2, document), S_OK);
    ASSERT_EQ(document->vt, VT_DISPATCH);
    // The variant holds the only count on the document's wrapper, and the wrapper holds the model
    // object once. Leaving the block clears the variant and so ends both.
    EXPECT_EQ(ModelRefs("doc1"), 1);
  }
  EXPECT_EQ(ModelRefs("doc1"), 0) << "the document's wrapper outlived the result that held it";
  EXPECT_EQ(objects_.releases(), std::vector<std::string>{"doc1"});
}

// A client may hand any argument over by reference, as Visual Basic does with its variables:
// hostsim reads through the reference, one level or through a VARIANT, as automation does.
TEST_F(ObjectTableTest, ArgumentsByReferenceAreReadThrough) {
  sim::ElementData line;
  line.name = "line1";
  line.type = host::Value::I4(0x2D4E13C0);
  model_.AddElement("doc1", line);
  model_.Select("doc1", {"line1"});

  // By name, as a late-bound client reaches the members.
  const auto invoke = [](IDispatch* object, const wchar_t* name, WORD flags, std::vector<VARIANT> args,
                         VARIANT* result) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << name;
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, static_cast<UINT>(args.size()),
                      flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
  };
  const auto read = [&](IDispatch* object, const wchar_t* name, std::vector<VARIANT> args = {}) {
    win32::UniqueVariant result;
    EXPECT_EQ(invoke(object, name, kRead, std::move(args), result.get()), S_OK) << name;
    EXPECT_EQ(result->vt, VT_DISPATCH) << name;
    return ComPtr<IDispatch>(result->vt == VT_DISPATCH ? result->pdispVal : nullptr);
  };

  ComPtr<IDispatch> application = objects_.Wrap(model_.Application(), Kind::Application);
  ComPtr<IDispatch> selection = read(read(application.Get(), L"ActiveDocument").Get(), L"Selection");
  ASSERT_TRUE(selection);
  LONG position = 1;
  VARIANT byReference{};
  byReference.vt = VT_I4 | VT_BYREF;
  byReference.plVal = &position;
  ComPtr<IDispatch> element = read(selection.Get(), L"Item", {byReference});
  ASSERT_TRUE(element);

  win32::UniqueBstr walls = win32::MakeBstr(u"Walls");
  BSTR bstr = walls.get();
  VARIANT text{};
  text.vt = VT_BSTR;
  text.bstrVal = bstr;
  VARIANT textByReference{};
  textByReference.vt = VT_BSTR | VT_BYREF;
  textByReference.pbstrVal = &bstr;
  const auto throughVariant = [](VARIANT* inner) {
    VARIANT outer{};
    outer.vt = VT_VARIANT | VT_BYREF;
    outer.pvarVal = inner;
    return outer;
  };
  const struct {
    const char* name;
    VARIANT given;
  } rows[] = {
      {"a text by reference", textByReference},
      {"a text through a variant", throughVariant(&text)},
      {"a text by reference through a variant", throughVariant(&textByReference)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    model_.element("line1").layer = u"Default";
    EXPECT_EQ(invoke(element.Get(), L"Layer", DISPATCH_PROPERTYPUT, {row.given}, nullptr), S_OK);
    EXPECT_EQ(model_.element("line1").layer, u"Walls");
  }
}

TEST_F(ObjectTableTest, EachObjectAnswersItsOwnNamesInAnyCaseAndItsOwnIdsOnly) {
  model_.AddElement("doc1", {"line1", host::Value::I4(1), u"Walls", 255, 0.5, u"Dash"});
  model_.Select("doc1", {"line1"});
  ComPtr<IDispatch> application = objects_.Wrap(model_.Application(), Kind::Application);
  ComPtr<IDispatch> document = ReadObject(application.Get(), 2);
  ComPtr<IDispatch> selection = ReadObject(document.Get(), 39);
  VARIANT first{};
  first.vt = VT_I4;
  first.lVal = 1;
  ComPtr<IDispatch> element = ReadObject(selection.Get(), 0, {first});
  ComPtr<IDispatch> style = ReadObject(element.Get(), 103);
  ASSERT_TRUE(application && document && selection && element && style);

  struct NameCase {
    IDispatch* object;
    const wchar_t* name;
    DISPID id;  // DISPID_UNKNOWN: no such member here
  };
  const NameCase names[] = {
      {application.Get(), L"ActiveDocument", 2},
      {application.Get(), L"activedocument", 2},
      {document.Get(), L"DocumentKind", 70},
      {document.Get(), L"SELECTION", 39},
      {document.Get(), L"Count", DISPID_UNKNOWN},
      {selection.Get(), L"count", 3},
      {selection.Get(), L"Item", 0},
      {selection.Get(), L"member6", 6},
      {selection.Get(), L"Member9", 9},
      {element.Get(), L"type", 101},
      {element.Get(), L"LAYER", 102},
      {element.Get(), L"Style", 103},
      {element.Get(), L"Layers", DISPID_UNKNOWN},
      {element.Get(), L"Width", DISPID_UNKNOWN},
      {style.Get(), L"linearcolor", 201},
      {style.Get(), L"Width", 202},
      {style.Get(), L"DASHNAME", 203},
      {style.Get(), L"DashNames", DISPID_UNKNOWN},
  };
  for (const NameCase& c : names) {
    LPOLESTR name = const_cast<LPOLESTR>(c.name);
    DISPID id = 12345;
    EXPECT_EQ(c.object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id),
              c.id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK)
        << testing::PrintToString(std::wstring(c.name));
    EXPECT_EQ(id, c.id) << testing::PrintToString(std::wstring(c.name));
  }

  // A neighbour's dispatch id is no member: the selection's Count on the document, the
  // document's Selection on the selection.
  const std::pair<IDispatch*, DISPID> strangers[] = {{application.Get(), 70}, {document.Get(), 40}, {document.Get(), 3},
                                                     {selection.Get(), 39},   {selection.Get(), 7}, {element.Get(), 2},
                                                     {element.Get(), 201}};
  for (const auto& [object, id] : strangers) {
    win32::UniqueVariant result;
    EXPECT_EQ(Read(object, id, result), DISP_E_MEMBERNOTFOUND) << id;
  }
}

// The objects of a document holding one selected line, each as a client holds it.
struct Held {
  ComPtr<IDispatch> application, document, selection, element, style;
};

VARIANT I2(SHORT value) {
  VARIANT v{};
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}
VARIANT I4(LONG value) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}
VARIANT R8(double value) {
  VARIANT v{};
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}
VARIANT Bool(bool value) {
  VARIANT v{};
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
// Borrows `text`, which outlives the variant.
VARIANT Bstr(const win32::UniqueBstr& text) {
  VARIANT v{};
  v.vt = VT_BSTR;
  v.bstrVal = text.get();
  return v;
}

class HostMembersTest : public ObjectTableTest {
 protected:
  HostMembersTest() {
    model_.AddElement("doc1", {"line1", host::Value::I4(0x2D4E13C0), u"Walls", 255, 0.5, u"Dash"});
    model_.Select("doc1", {"line1"});
    held_.application = objects_.Wrap(model_.Application(), Kind::Application);
    held_.document = ReadObject(held_.application.Get(), 2);
    held_.selection = ReadObject(held_.document.Get(), 39);
    held_.element = ReadObject(held_.selection.Get(), 0, {I4(1)});
    held_.style = ReadObject(held_.element.Get(), 103);
  }

  Held held_;
  const win32::UniqueBstr doors_ = win32::MakeBstr(u"Doors");
};

constexpr HRESULT kTaken = S_OK;
constexpr HRESULT kNoSuchMember = static_cast<HRESULT>(0x80020003);  // DISP_E_MEMBERNOTFOUND
constexpr HRESULT kTypeMismatch = static_cast<HRESULT>(0x80020005);  // DISP_E_TYPEMISMATCH

// A member is taken only the way the host's clients invoke it; a read that is also a method,
// a bare property get, a method read as a property, are refused before they reach the model.
TEST_F(HostMembersTest, EachMemberIsTakenOnlyAsItsClientsInvokeIt) {
  ASSERT_TRUE(held_.application && held_.document && held_.selection && held_.element && held_.style);
  const struct {
    const char* what;
    IDispatch* object;
    DISPID id;
    WORD flags;
    std::vector<VARIANT> args;
    HRESULT expected;
  } rows[] = {
      {"ActiveDocument read", held_.application.Get(), 2, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, kTaken},
      {"ActiveDocument as a bare property get", held_.application.Get(), 2, DISPATCH_PROPERTYGET, {}, kNoSuchMember},
      {"ActiveDocument as a method", held_.application.Get(), 2, DISPATCH_METHOD, {}, kNoSuchMember},
      {"Count read", held_.selection.Get(), 3, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, kTaken},
      {"Count as a bare property get", held_.selection.Get(), 3, DISPATCH_PROPERTYGET, {}, kNoSuchMember},
      {"Count written", held_.selection.Get(), 3, DISPATCH_PROPERTYPUT, {I4(2)}, kNoSuchMember},
      {"Item read", held_.selection.Get(), 0, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {I4(1)}, kTaken},
      {"Item as a bare property get", held_.selection.Get(), 0, DISPATCH_PROPERTYGET, {I4(1)}, kNoSuchMember},
      {"Member6 called", held_.selection.Get(), 6, DISPATCH_METHOD, {}, kTaken},
      {"Member6 read", held_.selection.Get(), 6, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, kNoSuchMember},
      {"Member9 called", held_.selection.Get(), 9, DISPATCH_METHOD, {}, kTaken},
      {"Member9 read", held_.selection.Get(), 9, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, kNoSuchMember},
      {"Member9 as a bare property get", held_.selection.Get(), 9, DISPATCH_PROPERTYGET, {}, kNoSuchMember},
      {"Layer read", held_.element.Get(), 102, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, kTaken},
      {"Layer as a bare property get", held_.element.Get(), 102, DISPATCH_PROPERTYGET, {}, kNoSuchMember},
      {"Layer written", held_.element.Get(), 102, DISPATCH_PROPERTYPUT, {Bstr(doors_)}, kTaken},
      {"Layer set by reference", held_.element.Get(), 102, DISPATCH_PROPERTYPUTREF, {Bstr(doors_)}, kNoSuchMember},
      {"Layer put and set at once",
       held_.element.Get(),
       102,
       DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF,
       {Bstr(doors_)},
       kNoSuchMember},
      {"Layer as a method", held_.element.Get(), 102, DISPATCH_METHOD, {}, kNoSuchMember},
      {"Style read", held_.element.Get(), 103, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, kTaken},
      {"Width written", held_.style.Get(), 202, DISPATCH_PROPERTYPUT, {R8(1.5)}, kTaken},
      {"Width as a bare property get", held_.style.Get(), 202, DISPATCH_PROPERTYGET, {}, kNoSuchMember},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    model_.ClearCalls();
    win32::UniqueVariant result;
    EXPECT_EQ(Invoke(row.object, row.id, row.flags, &result, row.args), row.expected);
    // What is refused never reaches the model.
    const auto reached = std::count_if(model_.calls().begin(), model_.calls().end(),
                                       [](const sim::CallRecord& call) { return call.kind != sim::CallKind::Release; });
    EXPECT_EQ(reached, row.expected == kTaken ? 1 : 0);
  }
}

// The host takes a position as a 16- or 32-bit integer, and each property in the variant
// type it is written in; nothing is converted on the way in.
TEST_F(HostMembersTest, EachArgumentIsTakenOnlyInTheVariantTypeTheHostIsGiven) {
  ASSERT_TRUE(held_.selection && held_.element && held_.style);
  const win32::UniqueBstr one = win32::MakeBstr(u"1");
  const struct {
    const char* what;
    IDispatch* object;
    DISPID id;
    WORD flags;
    VARIANT arg;
    HRESULT expected;
  } rows[] = {
      {"position as VT_I2", held_.selection.Get(), 0, kRead, I2(1), kTaken},
      {"position as VT_I4", held_.selection.Get(), 0, kRead, I4(1), kTaken},
      {"position as VT_R8", held_.selection.Get(), 0, kRead, R8(1.0), kTypeMismatch},
      {"position as the text 1", held_.selection.Get(), 0, kRead, Bstr(one), kTypeMismatch},
      {"position as VT_BOOL", held_.selection.Get(), 0, kRead, Bool(true), kTypeMismatch},
      {"position as nothing", held_.selection.Get(), 0, kRead, VARIANT{}, kTypeMismatch},
      {"Layer as text", held_.element.Get(), 102, DISPATCH_PROPERTYPUT, Bstr(doors_), kTaken},
      {"Layer as VT_I4", held_.element.Get(), 102, DISPATCH_PROPERTYPUT, I4(1), kTypeMismatch},
      {"LinearColor as VT_I4", held_.style.Get(), 201, DISPATCH_PROPERTYPUT, I4(7), kTaken},
      {"LinearColor as VT_R8", held_.style.Get(), 201, DISPATCH_PROPERTYPUT, R8(8.0), kTypeMismatch},
      {"LinearColor as the text 1", held_.style.Get(), 201, DISPATCH_PROPERTYPUT, Bstr(one), kTypeMismatch},
      {"Width as VT_R8", held_.style.Get(), 202, DISPATCH_PROPERTYPUT, R8(1.5), kTaken},
      {"Width as VT_I4", held_.style.Get(), 202, DISPATCH_PROPERTYPUT, I4(3), kTypeMismatch},
      {"DashName as VT_BOOL", held_.style.Get(), 203, DISPATCH_PROPERTYPUT, Bool(false), kTypeMismatch},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    win32::UniqueVariant result;
    EXPECT_EQ(Invoke(row.object, row.id, row.flags, &result, {row.arg}), row.expected);
  }
  // The refused writes left the element as the taken ones made it.
  EXPECT_EQ(model_.element("line1").layer, u"Doors");
  EXPECT_EQ(model_.element("line1").color, 7);
  EXPECT_EQ(model_.element("line1").width, 1.5);
  EXPECT_EQ(model_.element("line1").dashName, u"Dash");
}

// Two readings of the document's selection are two COM objects, each released on its own.
TEST_F(HostMembersTest, EveryReadingOfTheSelectionIsAnObjectOfItsOwn) {
  ASSERT_TRUE(held_.document);
  objects_.ClearReleases();
  ComPtr<IDispatch> second = ReadObject(held_.document.Get(), 39);
  ComPtr<IUnknown> firstIdentity, secondIdentity;
  ASSERT_EQ(held_.selection.As(&firstIdentity), S_OK);
  ASSERT_EQ(second.As(&secondIdentity), S_OK);
  EXPECT_NE(firstIdentity.Get(), secondIdentity.Get());
  firstIdentity.Reset();
  secondIdentity.Reset();
  second.Reset();
  held_.selection.Reset();
  EXPECT_EQ(objects_.releases(), (std::vector<std::string>{"doc1.selection2", "doc1.selection1"}));
}

}  // namespace
