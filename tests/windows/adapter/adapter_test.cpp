// The COM adapter against an in-process IDispatch: how each operation is invoked, how
// results and failures come back, and that every count it takes is given back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "host/com/com_automation.h"
#include "host/com/com_object.h"
#include "host/error.h"
#include "host/solid_edge.h"
#include "host/value.h"
#include "host/ole/guid.h"
#include "tests/windows/adapter/fake_dispatch.h"
#include "win32/com.h"

namespace {

using host::HostError;
using host::Value;
using host::com::ComObject;
using host::com::RetryPolicy;
using win32::UniqueVariant;
using namespace std::chrono_literals;

// Short enough that waiting out the limit costs a test nothing.
constexpr RetryPolicy kQuickRetry{5ms, 60ms};

// The first field is the dispatch id; the tests read 0 and 6 back from the recorded calls.
constexpr host::Member kItem{0, u"Item"};
constexpr host::Member kClose{6, u"member 6"};

// Builds an answer that succeeds with whatever `fill` writes. The callback is captured by value
// because the answer is stored and run after this function has returned. A caller that wants no
// result passes a null pointer, hence the check.
fake::Answer Returning(const std::function<void(VARIANT&)>& fill) {
  return [fill](const fake::Invocation&, VARIANT* result, EXCEPINFO*) {
    if (result) fill(*result);
    return S_OK;
  };
}
// Leaves the result and the EXCEPINFO untouched, so the HRESULT is all the adapter has to go on.
fake::Answer Failing(HRESULT hr) {
  return [hr](const fake::Invocation&, VARIANT*, EXCEPINFO*) { return hr; };
}
// Busy `times` times, then the answer `then`.
fake::Answer BusyThen(int times, HRESULT busy, const fake::Answer& then) {
  // The counter is shared because copies of a std::function copy its captures, and each copy has
  // to count down the same number. With 2, the first and second calls are turned away and the
  // third reaches `then`, as do the calls after it.
  auto left = std::make_shared<int>(times);
  return [=](const fake::Invocation& call, VARIANT* result, EXCEPINFO* exception) {
    if ((*left)-- > 0) return busy;
    return then(call, result, exception);
  };
}

// A host may leave EXCEPINFO unfilled and supply this callback instead, which the caller has to
// run before reading the fields. The string it allocates then belongs to the caller.
HRESULT STDAPICALLTYPE FillInLater(EXCEPINFO* info) {
  info->bstrDescription = SysAllocString(L"Filled in on request");
  info->scode = E_INVALIDARG;
  return S_OK;
}

class Adapter : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running without COM. The ids given to these
  // names are the ones the tests expect to see invoked; a name not in the map is unknown to the
  // fake.
  void SetUp() override {
    ASSERT_TRUE(apartment_.ok());
    element_.names = {{L"Layer", 7}, {L"Style", 8}, {L"Type", 9}};
  }
  // Runs after the test body's local references are gone but while the fakes still exist, so a
  // count left here was taken and not released. Recorded object arguments hold counts too, and a
  // test that passes objects must clear them first.
  void TearDown() override {
    // Whatever a test did, the adapter gave back every count it took.
    EXPECT_EQ(element_.refs, 0);
    EXPECT_EQ(other_.refs, 0);
  }
  // The fake is a member of the fixture, so its lifetime does not depend on the counts the
  // reference takes and gives back.
  host::Ref Wrap(fake::Dispatch& dispatch) {
    return ComObject::Wrap(win32::ComPtr<IDispatch>(static_cast<IDispatch*>(&dispatch)), kQuickRetry);
  }

  // Declared first so that it is destroyed last: COM stays initialised while the fakes and the
  // variants they recorded are torn down.
  win32::UniqueCoInitialize apartment_;
  fake::Dispatch element_;
  fake::Dispatch other_;
};

TEST_F(Adapter, GetByDispatchIdIsPropertyGetAndMethodWithArgumentsLastFirst) {
  element_.answer = Returning([](VARIANT& r) {
    r.vt = VT_I4;
    r.lVal = 42;
  });
  host::Ref ref = Wrap(element_);

  EXPECT_EQ(ref.Get(kItem, {Value::I2(1)}), Value::I4(42));
  EXPECT_EQ(ref.Get({5, u"two"}, {Value::I4(3), Value::Str(u"x")}), Value::I4(42));

  ASSERT_EQ(element_.calls.size(), 2u);
  const fake::Invocation& first = element_.calls[0];
  EXPECT_EQ(first.id, 0);
  // A read by id does not say whether the host implements the member as a property or as a method,
  // so both flags go out together and the host picks the one it has.
  EXPECT_EQ(first.flags, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
  EXPECT_TRUE(first.named.empty());
  EXPECT_TRUE(first.wants_result);
  ASSERT_EQ(first.args.size(), 1u);
  EXPECT_EQ(first.args[0]->vt, VT_I2);
  EXPECT_EQ(first.args[0]->iVal, 1);

  const fake::Invocation& second = element_.calls[1];
  EXPECT_EQ(second.id, 5);
  ASSERT_EQ(second.args.size(), 2u);
  // IDispatch takes arguments in reverse order. The call passed 3 and then "x", so "x" is at index
  // 0 and 3 at index 1.
  EXPECT_EQ(second.args[0]->vt, VT_BSTR);
  EXPECT_STREQ(second.args[0]->bstrVal, L"x");
  EXPECT_EQ(second.args[1]->vt, VT_I4);
  EXPECT_EQ(second.args[1]->lVal, 3);
  // Dispatch ids are used as given: no name is ever looked up for them.
  EXPECT_TRUE(element_.looked_up.empty());
}

TEST_F(Adapter, MembersByNameAreLookedUpAtEveryCall) {
  element_.answer = Returning([](VARIANT& r) {
    r.vt = VT_BSTR;
    r.bstrVal = SysAllocString(L"Layer 1");
  });
  host::Ref ref = Wrap(element_);

  EXPECT_EQ(ref.GetByName(u"Layer"), Value::Str(u"Layer 1"));
  EXPECT_EQ(ref.GetByName(u"Layer"), Value::Str(u"Layer 1"));

  // Two reads give two lookups, so no id is kept from the first. Code that adds a cache would have
  // to change this expectation.
  EXPECT_EQ(element_.looked_up, (std::vector<std::wstring>{L"Layer", L"Layer"}));
  ASSERT_EQ(element_.calls.size(), 2u);
  for (const fake::Invocation& call : element_.calls) {
    EXPECT_EQ(call.id, 7);
    EXPECT_EQ(call.flags, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
    EXPECT_TRUE(call.args.empty());
  }
}

TEST_F(Adapter, PutByNameIsPropertyPutWithTheNamedArgument) {
  host::Ref ref = Wrap(element_);
  // Added after wrapping, which works because names are resolved at the time of the call.
  element_.names[L"Width"] = 21;

  ref.PutByName(u"Layer", Value::Str(u"Hidden"));
  ref.PutByName(u"Width", Value::R8(0.35));
  ref.PutByName(u"Type", Value::I4(-1654322688));

  ASSERT_EQ(element_.calls.size(), 3u);
  for (const fake::Invocation& call : element_.calls) {
    EXPECT_EQ(call.flags, DISPATCH_PROPERTYPUT);
    // Automation requires the new value of a property put to be passed as the argument named
    // DISPID_PROPERTYPUT. Hosts that use the standard dispatch helpers reject a put without it.
    EXPECT_EQ(call.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
    ASSERT_EQ(call.args.size(), 1u);
  }
  EXPECT_EQ(element_.calls[0].id, 7);
  EXPECT_EQ(element_.calls[0].args[0]->vt, VT_BSTR);
  EXPECT_STREQ(element_.calls[0].args[0]->bstrVal, L"Hidden");
  EXPECT_EQ(element_.calls[1].id, 21);
  EXPECT_EQ(element_.calls[1].args[0]->vt, VT_R8);
  EXPECT_EQ(element_.calls[1].args[0]->dblVal, 0.35);
  EXPECT_EQ(element_.calls[2].args[0]->vt, VT_I4);
  EXPECT_EQ(element_.calls[2].args[0]->lVal, -1654322688);
}

TEST_F(Adapter, CallIsAMethodWithoutArguments) {
  element_.answer = Returning([](VARIANT& r) {
    r.vt = VT_I4;
    r.lVal = 1;
  });
  host::Ref ref = Wrap(element_);
  // The value the fake answers with is dropped. The test holds whether or not the adapter asks for
  // a result, since the answer checks its result pointer.
  ref.Call(kClose);
  ASSERT_EQ(element_.calls.size(), 1u);
  EXPECT_EQ(element_.calls[0].id, 6);
  // Method alone, unlike a read: the property flag would let the host treat the call as fetching a
  // value.
  EXPECT_EQ(element_.calls[0].flags, DISPATCH_METHOD);
  EXPECT_TRUE(element_.calls[0].args.empty());
  EXPECT_TRUE(element_.calls[0].named.empty());
}

// What the host answers, and the value the program gets for it.
TEST_F(Adapter, ResultsMapToValues) {
  struct Row {
    const char* name;
    std::function<void(VARIANT&)> fill;
    Value expected;
  };
  // Static, so that the lambda can name it without a capture and the pointer put in the VARIANT
  // stays valid. The adapter has to read through that pointer to get 77.
  static LONG by_reference = 77;
  // A BSTR carries its length, so the embedded zero and the "b" after it are kept, and a null BSTR
  // counts as an empty string. Currency is an integer in ten-thousandths: 25000 becomes 2.5. The
  // unsigned 4000000000 is above 2147483647 and so turns into a double.
  const Row rows[] = {
      // clang-format off
      {"empty", [](VARIANT&) {}, Value()},
      {"null", [](VARIANT& r) { r.vt = VT_NULL; }, Value::Null()},
      {"i2", [](VARIANT& r) { r.vt = VT_I2; r.iVal = -3; }, Value::I2(-3)},
      {"i4", [](VARIANT& r) { r.vt = VT_I4; r.lVal = -1654322688; }, Value::I4(-1654322688)},
      {"r8", [](VARIANT& r) { r.vt = VT_R8; r.dblVal = 0.25; }, Value::R8(0.25)},
      {"bstr", [](VARIANT& r) { r.vt = VT_BSTR; r.bstrVal = SysAllocStringLen(L"a\0b", 3); }, Value::Str(std::u16string(u"a\0b", 3))},
      {"null bstr", [](VARIANT& r) { r.vt = VT_BSTR; r.bstrVal = nullptr; }, Value::Str(u"")},
      {"true", [](VARIANT& r) { r.vt = VT_BOOL; r.boolVal = VARIANT_TRUE; }, Value::Bool(true)},
      {"false", [](VARIANT& r) { r.vt = VT_BOOL; r.boolVal = VARIANT_FALSE; }, Value::Bool(false)},
      {"null dispatch", [](VARIANT& r) { r.vt = VT_DISPATCH; r.pdispVal = nullptr; }, Value::Object({})},
      {"null unknown", [](VARIANT& r) { r.vt = VT_UNKNOWN; r.punkVal = nullptr; }, Value::Object({})},
      // Types of a foreign host: whole numbers that fit stay exact as 32-bit integers,
      // everything else becomes a double.
      {"ui1", [](VARIANT& r) { r.vt = VT_UI1; r.bVal = 200; }, Value::I4(200)},
      {"i8 small", [](VARIANT& r) { r.vt = VT_I8; r.llVal = -5; }, Value::I4(-5)},
      {"ui4 large", [](VARIANT& r) { r.vt = VT_UI4; r.ulVal = 4000000000u; }, Value::R8(4000000000.0)},
      {"r4", [](VARIANT& r) { r.vt = VT_R4; r.fltVal = 1.5f; }, Value::R8(1.5)},
      {"cy", [](VARIANT& r) { r.vt = VT_CY; r.cyVal.int64 = 25000; }, Value::R8(2.5)},
      {"i4 by reference", [](VARIANT& r) { r.vt = VT_I4 | VT_BYREF; r.plVal = &by_reference; }, Value::I4(77)},
      // clang-format on
  };
  host::Ref ref = Wrap(element_);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    element_.answer = Returning(row.fill);
    EXPECT_EQ(ref.GetByName(u"Type"), row.expected);
  }
}

TEST_F(Adapter, ResultsOfNoUsableTypeAreTypeMismatches) {
  host::Ref ref = Wrap(element_);
  for (VARTYPE vt : {VARTYPE(VT_ERROR), VARTYPE(VT_ARRAY | VT_I4)}) {
    SCOPED_TRACE(vt);
    // The invocation itself succeeds; the failure comes from converting the result. The array
    // belongs to the VARIANT, so the adapter has to clear the result on this path as well.
    element_.answer = Returning([vt](VARIANT& r) {
      r.vt = vt;
      if (vt == VT_ERROR)
        r.scode = DISP_E_PARAMNOTFOUND;
      else
        r.parray = SafeArrayCreateVector(VT_I4, 0, 2);
    });
    try {
      ref.GetByName(u"Type");
      // Reached only if no exception was thrown. It is not fatal, so the loop still tries the
      // other type.
      ADD_FAILURE() << "converted";
    } catch (const HostError& error) {
      EXPECT_EQ(error.code(), host::hr::kTypeMismatch);
      EXPECT_EQ(error.operation(), host::Operation::Read);
      EXPECT_EQ(error.member(), u"Type");
      // The type is given in decimal with its flag bits included: VT_ERROR is 10, and an array of
      // VT_I4 is 8192 + 3 = 8195.
      EXPECT_EQ(host::ToAsciiLossy(error.given()), "a value of variant type " + std::to_string(vt));
    }
  }
}

TEST_F(Adapter, ObjectResultsAreUntypedReferencesHoldingTheirCount) {
  host::Ref ref = Wrap(element_);
  fake::Dispatch* other = &other_;
  other_.names = {{L"Width", 3}};
  other_.answer = Returning([](VARIANT& r) {
    r.vt = VT_R8;
    r.dblVal = 0.5;
  });

  element_.answer = Returning([other](VARIANT& r) {
    // An object returned in a VARIANT brings a count that the receiver must release. Without this
    // AddRef the adapter would give back a count nobody took.
    other->AddRef();
    r.vt = VT_DISPATCH;
    r.pdispVal = other;
  });
  host::Ref style = ref.GetByName(u"Style").AsObject(u"Style");
  EXPECT_EQ(style.GetByName(u"Width"), Value::R8(0.5));
  EXPECT_EQ(other_.query_count, 0);  // handed over as IDispatch: used as it is
  // The one count is the one `style` holds; nothing is left over from the result VARIANT.
  EXPECT_EQ(other_.refs, 1);

  // Handed over as IUnknown: asked for its IDispatch once.
  element_.answer = Returning([other](VARIANT& r) {
    other->AddRef();
    r.vt = VT_UNKNOWN;
    r.punkVal = other;
  });
  host::Ref unknown = ref.GetByName(u"Style").AsObject(u"Style");
  EXPECT_EQ(unknown.GetByName(u"Width"), Value::R8(0.5));
  EXPECT_EQ(other_.query_count, 1);
  // One count each for `style` and `unknown`. The query for IDispatch took a count of its own, so
  // the one that came with the IUnknown must have been released.
  EXPECT_EQ(other_.refs, 2);

  style.reset();
  unknown.reset();
  EXPECT_EQ(other_.refs, 0);
}

TEST_F(Adapter, ObjectArgumentsPassTheirDispatch) {
  host::Ref ref = Wrap(element_);
  host::Ref other = Wrap(other_);
  ref.PutByName(u"Style", Value::Object(other));
  // An empty reference still travels as VT_DISPATCH with a null pointer, which is how Automation
  // passes "no object", and not as an empty VARIANT.
  ref.PutByName(u"Style", Value::Object({}));
  ASSERT_EQ(element_.calls.size(), 2u);
  EXPECT_EQ(element_.calls[0].args[0]->vt, VT_DISPATCH);
  EXPECT_EQ(element_.calls[0].args[0]->pdispVal, static_cast<IDispatch*>(&other_));
  EXPECT_EQ(element_.calls[1].args[0]->vt, VT_DISPATCH);
  EXPECT_EQ(element_.calls[1].args[0]->pdispVal, nullptr);
  element_.calls.clear();  // the recorded copies hold counts of their own
}

TEST_F(Adapter, QueryGivesATypedReferenceOnTheInterfaceForTheIid) {
  const GUID selection = host::ole::ToGuid(host::solid_edge::kSelectionIid);
  // Lists what the fake's QueryInterface grants. Because it hands out a pointer to the second
  // fake, a call made on the old pointer would be recorded on element_ and show up below.
  element_.offered = {selection};
  element_.typed = &other_;  // a different interface pointer, as a proxy would give
  other_.answer = Returning([](VARIANT& r) {
    r.vt = VT_I4;
    r.lVal = 2;
  });
  host::Ref ref = Wrap(element_);

  host::Ref typed = ref.Query(host::solid_edge::kSelectionIid);
  EXPECT_EQ(typed.Get(host::solid_edge::selection::kCount), Value::I4(2));
  EXPECT_EQ(element_.query_count, 1);
  EXPECT_TRUE(element_.calls.empty());
  ASSERT_EQ(other_.calls.size(), 1u);
  EXPECT_EQ(other_.calls[0].id, 3);
  EXPECT_EQ(other_.query_count, 0);  // no further QueryInterface per call
}

TEST_F(Adapter, QueryForAnInterfaceNotOfferedIsRefused) {
  host::Ref ref = Wrap(element_);
  try {
    // Nothing was put in `offered`, so the fake turns the query down. The kind is the general
    // Failed: the host is still there and answered.
    ref.Query(host::solid_edge::kApplicationIid);
    ADD_FAILURE() << "not refused";
  } catch (const HostError& error) {
    EXPECT_EQ(error.code(), host::hr::kNoInterface);
    EXPECT_EQ(error.operation(), host::Operation::Query);
    EXPECT_EQ(error.kind(), HostError::Kind::Failed);
  }
}

// A failing call: its HRESULT, the operation and member, and the host's own words.
TEST_F(Adapter, FailuresCarryTheCodeTheMemberAndTheHostsDescription) {
  struct Row {
    const char* name;
    fake::Answer answer;
    std::int32_t code;
    const char16_t* description;
  };
  // The code comes from scode where the host set one, so E_INVALIDARG replaces DISP_E_EXCEPTION.
  // With only wCode set, 1001 is not used and the general exception code stays. In the last row
  // both code and text exist only once the deferred callback has run.
  const Row rows[] = {
      {"plain HRESULT", Failing(DISP_E_MEMBERNOTFOUND), DISP_E_MEMBERNOTFOUND, u""},
      {"exception with description",
       [](const fake::Invocation&, VARIANT*, EXCEPINFO* e) {
         e->scode = E_INVALIDARG;
         e->bstrDescription = SysAllocString(L"Width must be positive");
         // The source is set but expected nowhere: the description has to equal the host's
         // sentence with nothing added. Both strings pass to the adapter, which has to free them.
         e->bstrSource = SysAllocString(L"Solid Edge");
         return DISP_E_EXCEPTION;
       },
       static_cast<std::int32_t>(E_INVALIDARG), u"Width must be positive"},
      {"exception without its own code",
       [](const fake::Invocation&, VARIANT*, EXCEPINFO* e) {
         e->wCode = 1001;
         e->bstrDescription = SysAllocString(L"Locked layer");
         return DISP_E_EXCEPTION;
       },
       host::hr::kException, u"Locked layer"},
      {"exception filled in later",
       [](const fake::Invocation&, VARIANT*, EXCEPINFO* e) {
         e->pfnDeferredFillIn = FillInLater;
         return DISP_E_EXCEPTION;
       },
       static_cast<std::int32_t>(E_INVALIDARG), u"Filled in on request"},
  };
  host::Ref ref = Wrap(element_);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    element_.answer = row.answer;
    element_.calls.clear();
    try {
      ref.PutByName(u"Layer", Value::Str(u"x"));
      ADD_FAILURE() << "did not fail";
    } catch (const HostError& error) {
      // Compared as hex text so that a mismatch prints readable codes instead of negative
      // decimals.
      EXPECT_EQ(host::ToAsciiLossy(host::HexCode(error.code())), host::ToAsciiLossy(host::HexCode(row.code)));
      EXPECT_EQ(error.operation(), host::Operation::Write);
      EXPECT_EQ(error.member(), u"Layer");
      EXPECT_EQ(host::ToAsciiLossy(error.description()), host::ToAsciiLossy(row.description));
    }
    EXPECT_EQ(element_.calls.size(), 1u);  // not retried
  }
}

TEST_F(Adapter, AnUnknownNameFailsWithoutInvoking) {
  host::Ref ref = Wrap(element_);
  try {
    // This name is not in the fixture's map, so the lookup fails. The error still reports the
    // operation the caller asked for, a read, and the name it used.
    ref.GetByName(u"Colour");
    ADD_FAILURE() << "did not fail";
  } catch (const HostError& error) {
    EXPECT_EQ(error.code(), host::hr::kUnknownName);
    EXPECT_EQ(error.operation(), host::Operation::Read);
    EXPECT_EQ(error.member(), u"Colour");
  }
  EXPECT_TRUE(element_.calls.empty());
}

TEST_F(Adapter, AHostThatHasGoneOrCutAnObjectOffFailsAtOnce) {
  struct Row {
    HRESULT code;
    HostError::Kind kind;
  };
  // Disconnected stands for a lost connection to one object, Gone for a server that cannot be
  // reached or has died. The 0x8007 codes are Win32 errors wrapped as HRESULTs: 0x06BA is 1722,
  // the RPC error for an unavailable server.
  const Row rows[] = {
      // clang-format off
      {RPC_E_DISCONNECTED, HostError::Kind::Disconnected},
      {CO_E_OBJNOTCONNECTED, HostError::Kind::Disconnected},
      {HRESULT(0x800706B5), HostError::Kind::Disconnected},  // RPC_S_UNKNOWN_IF: Wine's way of saying so
      {HRESULT(0x800706BA), HostError::Kind::Gone},          // RPC_S_SERVER_UNAVAILABLE
      {HRESULT(0x800706BE), HostError::Kind::Gone},          // RPC_S_CALL_FAILED
      {HRESULT(0x800706BF), HostError::Kind::Gone},          // RPC_S_CALL_FAILED_DNE
      {RPC_E_SERVER_DIED, HostError::Kind::Gone},
      {RPC_E_SERVER_DIED_DNE, HostError::Kind::Gone},
      // clang-format on
  };
  host::Ref ref = Wrap(element_);
  for (const Row& row : rows) {
    SCOPED_TRACE(host::ToAsciiLossy(host::HexCode(row.code)));
    element_.answer = Failing(row.code);
    element_.calls.clear();
    try {
      ref.Get(host::solid_edge::selection::kCount);
      ADD_FAILURE() << "did not fail";
    } catch (const HostError& error) {
      EXPECT_EQ(error.code(), row.code);
      EXPECT_EQ(error.kind(), row.kind);
    }
    // One attempt only: waiting is for a busy host, and these codes are not taken as busy.
    EXPECT_EQ(element_.calls.size(), 1u);
  }
}

TEST_F(Adapter, ABusyHostIsWaitedFor) {
  host::Ref ref = Wrap(element_);
  for (HRESULT busy : {RPC_E_SERVERCALL_RETRYLATER, RPC_E_CALL_REJECTED}) {
    SCOPED_TRACE(busy);
    element_.calls.clear();
    // Built anew on each pass because the countdown is used up. Two rejections and the answer make
    // the three calls expected below.
    element_.answer = BusyThen(2, busy, Returning([](VARIANT& r) {
                                 r.vt = VT_I4;
                                 r.lVal = 1;
                               }));
    EXPECT_EQ(ref.Get(host::solid_edge::selection::kCount), Value::I4(1));
    EXPECT_EQ(element_.calls.size(), 3u);
  }
  // Looking a name up waits in the same way.
  element_.calls.clear();
  element_.answer = Returning([](VARIANT& r) {
    r.vt = VT_I4;
    r.lVal = 9;
  });
  // The fake uses up one of these results per lookup and then resolves names normally. The first
  // lookup is rejected and the second succeeds, hence two lookups but a single invoke.
  element_.name_results = {RPC_E_SERVERCALL_RETRYLATER};
  EXPECT_EQ(ref.GetByName(u"Type"), Value::I4(9));
  EXPECT_EQ(element_.looked_up.size(), 2u);
  EXPECT_EQ(element_.calls.size(), 1u);
}

TEST_F(Adapter, AHostBusyPastTheLimitFailsAsBusy) {
  host::Ref ref = Wrap(element_);
  // This answer stays busy for good, so only the limit can end the operation.
  element_.answer = Failing(RPC_E_SERVERCALL_RETRYLATER);
  const auto start = std::chrono::steady_clock::now();
  try {
    ref.PutByName(u"Layer", Value::Str(u"x"));
    ADD_FAILURE() << "did not fail";
  } catch (const HostError& error) {
    EXPECT_EQ(error.kind(), HostError::Kind::Busy);
    EXPECT_EQ(error.operation(), host::Operation::Write);
    EXPECT_EQ(error.member(), u"Layer");
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  // It gave up only once another wait would have passed the limit, and it waited between
  // attempts.
  EXPECT_GT(waited, kQuickRetry.limit - kQuickRetry.interval);
  EXPECT_GE(element_.calls.size(), 2u);
  // At most 60 / 5 + 1 = 13 attempts: one at the start and one after each full wait. Longer sleeps
  // only lower the number, which is why the check above asks for no more than two.
  EXPECT_LE(element_.calls.size(), static_cast<std::size_t>(kQuickRetry.limit / kQuickRetry.interval) + 1);
}

// A clock that moves only when the adapter waits on it: the retry loop's arithmetic,
// without the waiting.
class StillClock final : public host::com::RetryClock {
 public:
  std::chrono::steady_clock::time_point Now() const override { return now_; }
  // Advances the time instead of sleeping. The interface declares its methods const, so the state
  // they change is mutable.
  void Wait(std::chrono::milliseconds interval) const override {
    now_ += interval;
    ++waits_;
  }
  // The clock starts at the epoch, so its reading is the sum of all waits so far, across
  // operations.
  std::chrono::milliseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - std::chrono::steady_clock::time_point{});
  }
  int waits() const { return waits_; }

 private:
  mutable std::chrono::steady_clock::time_point now_{};
  mutable int waits_ = 0;
};

// One limit for one operation: a property by name is a name lookup and an invoke, and a
// host busy through both is waited for no longer than through one.
TEST_F(Adapter, ABusyHostIsWaitedForAtMostTheLimitPerOperation) {
  // The policy keeps a pointer to this clock, so the clock is declared before the reference and
  // outlives it.
  StillClock clock;
  const RetryPolicy policy{100ms, 10'000ms, &clock};
  host::Ref ref = ComObject::Wrap(win32::ComPtr<IDispatch>(static_cast<IDispatch*>(&element_)), policy);

  // Busy through 6 s of name lookups, then busy at every invoke.
  element_.name_results.assign(60, RPC_E_SERVERCALL_RETRYLATER);
  element_.answer = Failing(RPC_E_SERVERCALL_RETRYLATER);
  try {
    ref.PutByName(u"Layer", Value::Str(u"x"));
    ADD_FAILURE() << "did not fail";
  } catch (const HostError& error) {
    EXPECT_EQ(error.kind(), HostError::Kind::Busy);
    EXPECT_EQ(error.member(), u"Layer");
  }
  EXPECT_LE(clock.Elapsed(), policy.limit);
  // Together with the check above, this pins the total between 9,900 and 10,000 ms: the operation
  // uses its limit to the last interval and does not pass it.
  EXPECT_GT(clock.Elapsed(), policy.limit - policy.interval);
  // 60 rejected lookups, each followed by a 100 ms wait, take 6,000 ms; the 61st succeeds.
  EXPECT_EQ(element_.looked_up.size(), 61u);
  // What was left of the limit after the lookups, at one attempt per interval.
  EXPECT_EQ(element_.calls.size(), 41u);

  // The next operation has the whole limit again.
  element_.name_results.clear();
  element_.looked_up.clear();
  element_.calls.clear();
  // The clock is not reset and already stands at the first operation's end, so only the difference
  // belongs to the second one.
  const int waits_before = clock.waits();
  element_.answer = BusyThen(90, RPC_E_SERVERCALL_RETRYLATER, Returning([](VARIANT& r) {
                               r.vt = VT_I4;
                               r.lVal = 4;
                             }));
  EXPECT_EQ(ref.GetByName(u"Type"), Value::I4(4));
  // 90 waits are 9,000 ms. That fits within a fresh limit but would fail at once if the time
  // already spent still counted.
  EXPECT_EQ(clock.waits() - waits_before, 90);
}

// The running-object side of attaching, with the fake under ProgIDs of its own (one per
// test: the tests run in parallel and share the running object table).
class Attach : public Adapter {
 protected:
  // Registry keys outlast the process, so they are removed whether or not the test passed. The
  // base version must still be called, since it holds the reference count checks.
  void TearDown() override {
    for (const auto& [root, key] : registered_) RegDeleteTreeW(root, key.c_str());
    Adapter::TearDown();
  }

  void RegisterProgId(const wchar_t* prog_id, const wchar_t* clsid) {
    // The user's own classes where Windows reads them; Wine reads only the machine's.
    Register(HKEY_CURRENT_USER, std::wstring(L"Software\\Classes\\") + prog_id, clsid);
    CLSID found;
    // The second place is written only if the name does not resolve from the first.
    if (FAILED(CLSIDFromProgID(prog_id, &found))) Register(HKEY_CLASSES_ROOT, prog_id, clsid);
    // A fatal assertion leaves only this function, so the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(CLSIDFromProgID(prog_id, &found), S_OK);
  }

 private:
  void Register(HKEY root, const std::wstring& key, const wchar_t* clsid) {
    const std::wstring value_key = key + L"\\CLSID";
    // The size is in bytes and includes the terminating zero: a CLSID in braces has 38 characters,
    // so with 2-byte characters it is 39 * 2 = 78.
    const DWORD size = static_cast<DWORD>((wcslen(clsid) + 1) * sizeof(wchar_t));
    // The null value name selects the key's default value, where Windows looks for the CLSID of a
    // ProgID. Only a key that was written is remembered for deletion; a failed write surfaces as
    // an unresolved name in RegisterProgId.
    if (RegSetKeyValueW(root, value_key.c_str(), nullptr, REG_SZ, clsid, size) == ERROR_SUCCESS)
      registered_.emplace_back(root, key);
  }
  std::vector<std::pair<HKEY, std::wstring>> registered_;
};

TEST_F(Attach, FindsTheRunningObjectAndQueriesIt) {
  // Must be the same id as the text registered on the next line. The ProgID leads to the CLSID
  // through the registry, and the running object table is searched by that CLSID.
  constexpr GUID kClsid = {0x6f1c3a52, 0x8d0b, 0x4e57, {0x9a, 0x61, 0x2b, 0x7c, 0x40, 0xd3, 0x15, 0xe8}};
  ASSERT_NO_FATAL_FAILURE(RegisterProgId(L"Quorvel.AdapterTest.Running", L"{6F1C3A52-8D0B-4E57-9A61-2B7C40D315E8}"));
  host::com::ComAutomation automation(kQuickRetry);
  DWORD cookie = 0;
  // A strong registration holds a count on the fake until it is revoked, so without the revoke at
  // the end the count check in TearDown would fail.
  ASSERT_EQ(RegisterActiveObject(&element_, kClsid, ACTIVEOBJECT_STRONG, &cookie), S_OK);
  element_.offered = {host::ole::ToGuid(host::solid_edge::kApplicationIid)};
  {
    // The references live in an inner block, so they are released before the registration is
    // revoked.
    host::Ref app = automation.GetActiveObject(u"Quorvel.AdapterTest.Running").Query(host::solid_edge::kApplicationIid);
    EXPECT_TRUE(app);
    app.Get(host::solid_edge::application::kActiveDocument);
    ASSERT_EQ(element_.calls.size(), 1u);
    // The id the fake received for kActiveDocument, which shows that the attached reference
    // reaches this very object.
    EXPECT_EQ(element_.calls[0].id, 2);
  }
  ASSERT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
}

TEST_F(Attach, FailsWhenNothingRunsOrTheNameIsUnknown) {
  // Registers a class but no running object, so the name resolves and the search for an instance
  // is what fails.
  ASSERT_NO_FATAL_FAILURE(RegisterProgId(L"Quorvel.AdapterTest.Idle", L"{0B3E9D7A-51C4-4F2A-8E06-D97A3C21B548}"));
  host::com::ComAutomation automation(kQuickRetry);
  struct Row {
    const char16_t* prog_id;
    std::int32_t code;
  };
  // The rows fail at different steps: the first has a CLSID but nothing running under it, while
  // the second name cannot be turned into a CLSID at all. Both have to be reported as failures of
  // attaching.
  for (const Row& row :
       {Row{u"Quorvel.AdapterTest.Idle", host::hr::kUnavailable}, Row{u"Quorvel.NoSuchProgram", CO_E_CLASSSTRING}}) {
    SCOPED_TRACE(host::ToAsciiLossy(row.prog_id));
    try {
      automation.GetActiveObject(row.prog_id);
      ADD_FAILURE() << "attached";
    } catch (const HostError& error) {
      EXPECT_EQ(host::ToAsciiLossy(host::HexCode(error.code())), host::ToAsciiLossy(host::HexCode(row.code)));
      EXPECT_EQ(error.operation(), host::Operation::Attach);
    }
  }
}

}  // namespace
