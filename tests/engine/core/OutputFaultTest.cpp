// A --log or --trace file that stops taking lines (a full disk) is said once on
// stderr, and the run goes on without it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace fl {
namespace {

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(OutputFault, ALogFileThatRefusesLinesIsSaidOnceOnStderr) {
  ASSERT_TRUE(Log::OpenFile("/dev/full"));
  Log::SetEchoToStderr(false);
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 5; ++i) Log::Info("line " + std::to_string(i));
  const std::string err = ::testing::internal::GetCapturedStderr();
  Log::SetEchoToStderr(true);
  Log::CloseFile();
  EXPECT_EQ(Count(err, "cannot write the log file '/dev/full': No space left on device"), 1) << err;
}

TEST(OutputFault, ATraceFileThatRefusesLinesIsSaidOnceOnStderr) {
  ASSERT_TRUE(Trace::Open("/dev/full"));
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 5; ++i) Trace::Emit("scene", "Boot", "[0]");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(Trace::enabled()) << "a dead trace costs nothing more";
  Trace::Close();
  EXPECT_EQ(Count(err, "cannot write the trace file '/dev/full': No space left on device"), 1) << err;
}

}  // namespace
}  // namespace fl
