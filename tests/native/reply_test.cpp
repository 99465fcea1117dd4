// Replies as the control pipe carries them: what the server writes, the client reads back.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sstream>

#include "sim/script/reply.h"

namespace {

using hostsim::Reply;
using testing::ElementsAre;

// Reads `text` back line by line, as the client reads the pipe.
Reply Decode(const std::string& text) {
  std::istringstream in(text);
  // getline strips the line break and turns false at the end of the text, which is how the decoder
  // learns that the pipe has ended.
  return hostsim::DecodeReply([&](std::string& line) { return static_cast<bool>(std::getline(in, line)); });
}

TEST(Reply, ReadsBackAsItWasWritten) {
  // The second reply holds an empty line and one that looks like a header, "ok 3": the count sent
  // first, not the content, must decide where a reply ends.
  const Reply replies[] = {
      Reply{},
      Reply{true, {"line2 type=760091584 layer=\"Walls\"", "", "ok 3"}},
      Reply::Error("no element ghost"),
  };
  for (const Reply& reply : replies) {
    const Reply back = Decode(hostsim::EncodeReply(reply));
    EXPECT_EQ(back.ok, reply.ok) << hostsim::EncodeReply(reply);
    EXPECT_EQ(back.lines, reply.lines) << hostsim::EncodeReply(reply);
  }
  // The round trip would still pass if both sides changed together, so the exact bytes are pinned
  // here.
  EXPECT_EQ(hostsim::EncodeReply(Reply{true, {"a", "b"}}), "ok 2\na\nb\n");
}

TEST(Reply, ALineBreakInsideALineTravelsAsASpace) {
  // Each break becomes one space; left raw, it would make more lines than the count of 1
  // announces.
  EXPECT_EQ(hostsim::EncodeReply(Reply{true, {"two\nlines\r"}}), "ok 1\ntwo lines \n");
  EXPECT_EQ(hostsim::EncodeReply(Reply::Error("first\nsecond")), "error first second\n");
  EXPECT_EQ(hostsim::EncodeReply(Reply{false, {}}), "error failed\n");
}

// A reply cut short loses what did arrive: "ok 2" with one line yields only the error. The count
// must be numeric to its end, so "1x" is refused, not read as 1.
TEST(Reply, AnEndedPipeOrAnUnknownAnswerIsAnError) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "hostsim is gone"},
      {"ok 2\nonly one\n", "hostsim is gone"},
      {"hello\n", "hostsim answered \"hello\""},
      {"ok\n", "hostsim answered \"ok\""},
      {"ok \n", "hostsim answered \"ok \""},
      {"ok two\n", "hostsim answered \"ok two\""},
      {"ok 1x\n", "hostsim answered \"ok 1x\""},
  };
  for (const auto& c : cases) {
    const Reply reply = Decode(c.text);
    EXPECT_FALSE(reply.ok) << c.text;
    EXPECT_THAT(reply.lines, ElementsAre(c.why)) << c.text;
  }
}

}  // namespace
