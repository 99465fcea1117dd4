// hostsim's COM objects over the model: one wrapper per model object while anything holds it,
// and the wrapper gone, with its hold on the model, once the last count on it is.
#include <gtest/gtest.h>

#include "host/solid_edge.h"
#include "sim/server/busy.h"
#include "sim/server/dispatch.h"
#include "sim/model/sim_host.h"
#include "win32/com.h"

namespace {

using win32::ComPtr;
using hostsim::Kind;

class ObjectTableTest : public ::testing::Test {
 protected:
  ObjectTableTest() { model_.AddDocument("doc1", host::solid_edge::document::kDraft); }

  // Each wrapper holds its model object once, so the model's count tells whether it lives.
  int ModelRefs(const std::string& id) const { return model_.RefsOf(id); }

  sim::Host model_;
  hostsim::BusyClock busy_;
  hostsim::ObjectTable objects_{busy_};
};

TEST_F(ObjectTableTest, TheApplicationsWrapperGoesWithItsLastOwner) {
  {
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
  ComPtr<IDispatch> application = objects_.Wrap(model_.Application(), Kind::Application);
  {
    win32::UniqueVariant document;
    DISPPARAMS none{};
    ASSERT_EQ(application->Invoke(host::solid_edge::application::kActiveDocument.id, IID_NULL, LOCALE_USER_DEFAULT,
                                  DISPATCH_PROPERTYGET, &none, document.get(), nullptr, nullptr),
              S_OK);
    ASSERT_EQ(document->vt, VT_DISPATCH);
    EXPECT_EQ(ModelRefs("doc1"), 1);
  }
  EXPECT_EQ(ModelRefs("doc1"), 0) << "the document's wrapper outlived the result that held it";
  EXPECT_EQ(objects_.releases(), std::vector<std::string>{"doc1"});
}

}  // namespace
