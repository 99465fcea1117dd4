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

using win32::ComPtr;
using hostsim::Kind;

// Fixture that drives hostsim's object table in the test's own process: a model holding one
// document, and a table that wraps model objects as IDispatch. Tests take the application's
// wrapper from the table, reach the other objects by calls on it, and check lifetimes through the
// model's counts.
class ObjectTableTest : public ::testing::Test {
 protected:
  ObjectTableTest() { model_.AddDocument("doc1", 2); }

  // Each wrapper holds its model object once, so the model's count tells whether it lives.
  int ModelRefs(const std::string& id) const { return model_.RefsOf(id); }

  // A read of `id` on `object`, with `args` given first to last.
  HRESULT Read(IDispatch* object, DISPID id, win32::UniqueVariant& result, std::vector<VARIANT> args = {}) {
    std::reverse(args.begin(), args.end());  // rgvarg holds the arguments last first
    // No argument is named, so the named list stays null with a count of 0. The pointer refers to
    // this function's own copy of the vector, which lives until Invoke has returned.
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    // Exception information and the argument-error index are not asked for, so a failed read shows
    // only in the HRESULT.
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params, result.get(), nullptr,
                          nullptr);
  }
  // The returned pointer takes its own count before the variant gives up the one it holds, so the
  // object outlives this function. A result that is not an object comes back as null.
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
    // Automation expects the value of a property put to be a named argument with the id
    // DISPID_PROPERTYPUT; a get passes no names. The arguments are not reversed here, which is
    // enough because each call below passes at most one.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, static_cast<UINT>(args.size()),
                      flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
  };
  const auto read = [&](IDispatch* object, const wchar_t* name, std::vector<VARIANT> args = {}) {
    win32::UniqueVariant result;
    EXPECT_EQ(invoke(object, name, DISPATCH_PROPERTYGET, std::move(args), result.get()), S_OK) << name;
    EXPECT_EQ(result->vt, VT_DISPATCH) << name;
    return ComPtr<IDispatch>(result->vt == VT_DISPATCH ? result->pdispVal : nullptr);
  };

  ComPtr<IDispatch> application = objects_.Wrap(model_.Application(), Kind::Application);
  // The document's pointer is a temporary that lives to the end of this statement, long enough for
  // the read of its selection.
  ComPtr<IDispatch> selection = read(read(application.Get(), L"ActiveDocument").Get(), L"Selection");
  ASSERT_TRUE(selection);
  LONG position = 1;
  VARIANT byReference{};
  // The variant carries only the address of the local position, which must stay in scope until the
  // call is over. Position 1 is the single selected element.
  byReference.vt = VT_I4 | VT_BYREF;
  byReference.plVal = &position;
  ComPtr<IDispatch> element = read(selection.Get(), L"Item", {byReference});
  ASSERT_TRUE(element);

  win32::UniqueBstr walls = win32::MakeBstr(u"Walls");
  // A by-reference text needs the address of a BSTR variable, hence this copy of the pointer. The
  // string still belongs to the owner above; the plain VARIANTs below only borrow it and are not
  // cleared.
  BSTR bstr = walls.get();
  VARIANT text{};
  text.vt = VT_BSTR;
  text.bstrVal = bstr;
  VARIANT textByReference{};
  textByReference.vt = VT_BSTR | VT_BYREF;
  textByReference.pbstrVal = &bstr;
  // Takes a pointer because the outer variant refers to the inner one without copying it; the
  // inner must outlive the call.
  const auto throughVariant = [](VARIANT* inner) {
    VARIANT outer{};
    outer.vt = VT_VARIANT | VT_BYREF;
    outer.pvarVal = inner;
    return outer;
  };
  // The last row needs two steps: from the outer variant to the inner one, then through its
  // reference to the text.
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
    // Puts the layer back before each row, so that "Walls" left by the previous row cannot pass
    // for a successful write.
    model_.element("line1").layer = u"Default";
    EXPECT_EQ(invoke(element.Get(), L"Layer", DISPATCH_PROPERTYPUT, {row.given}, nullptr), S_OK);
    EXPECT_EQ(model_.element("line1").layer, u"Walls");
  }
}

TEST_F(ObjectTableTest, EachObjectAnswersItsOwnNamesInAnyCaseAndItsOwnIdsOnly) {
  model_.AddElement("doc1", {"line1", host::Value::I4(1), u"Walls", 255, 0.5, u"Dash"});
  model_.Select("doc1", {"line1"});
  ComPtr<IDispatch> application = objects_.Wrap(model_.Application(), Kind::Application);
  // Walks down by dispatch id: 2 for the document, 39 for the selection, 0 with position 1 for the
  // element, 103 for its style. The table below ties the same ids to names.
  ComPtr<IDispatch> document = ReadObject(application.Get(), 2);
  ComPtr<IDispatch> selection = ReadObject(document.Get(), 39);
  VARIANT first{};
  first.vt = VT_I4;
  first.lVal = 1;
  ComPtr<IDispatch> element = ReadObject(selection.Get(), 0, {first});
  ComPtr<IDispatch> style = ReadObject(element.Get(), 103);
  // A read that failed gives null, and the tables below call through these raw pointers.
  ASSERT_TRUE(application && document && selection && element && style);

  struct NameCase {
    IDispatch* object;
    const wchar_t* name;
    DISPID id;  // DISPID_UNKNOWN: no such member here
  };
  // Count and Width each belong to one object and must be unknown on another. "Layers" and
  // "DashNames" extend real names by a letter, so a match on the beginning alone would fail here.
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
    // A value no row expects: a lookup that leaves the id unwritten is caught, also for unknown
    // names, where DISPID_UNKNOWN must be stored.
    DISPID id = 12345;
    EXPECT_EQ(c.object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id),
              c.id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK)
        << testing::PrintToString(std::wstring(c.name));
    EXPECT_EQ(id, c.id) << testing::PrintToString(std::wstring(c.name));
  }

  // A neighbour's dispatch id is no member: the selection's Count on the document, the
  // document's Selection on the selection.
  const std::pair<IDispatch*, DISPID> strangers[] = {
      {application.Get(), 70}, {document.Get(), 40}, {document.Get(), 3}, {selection.Get(), 39},
      {selection.Get(), 7},    {element.Get(), 2},   {element.Get(), 201}};
  // Ids 40 and 7 belong to none of the objects in the table above; they lie just past the real 39
  // and 6.
  for (const auto& [object, id] : strangers) {
    win32::UniqueVariant result;
    EXPECT_EQ(Read(object, id, result), DISP_E_MEMBERNOTFOUND) << id;
  }
}

}  // namespace
