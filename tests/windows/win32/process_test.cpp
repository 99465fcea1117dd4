// Another program as a child process: its arguments, its exit code, and a start Windows refuses.
#include <gtest/gtest.h>

#include <string>

#include "win32/process.h"

namespace {

std::wstring SystemProgram(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\" + name;
}

TEST(ProcessTest, RunsWithItsArgumentsToItsExitCode) {
  // cmd.exe ends with the number given to exit, which gives the test a code that is neither zero
  // nor a usual failure.
  const win32::Process process = win32::Process::Start(SystemProgram(L"cmd.exe"), L"/c exit 7", CREATE_NO_WINDOW);
  ASSERT_TRUE(process);
  EXPECT_NE(process.id(), 0u);
  ASSERT_TRUE(process.WaitForExit(std::chrono::seconds(20)));
  EXPECT_FALSE(process.running());
  EXPECT_EQ(process.exitCode(), 7u);
}

TEST(ProcessTest, AProgramThatIsNotThereDoesNotStart) {
  const win32::Process process = win32::Process::Start(SystemProgram(L"no-such-program.exe"));
  // Read before anything else, since a later call could overwrite the thread's last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(process);
  EXPECT_FALSE(process.running());
  EXPECT_FALSE(process.WaitForExit(std::chrono::milliseconds(0)));
  // STILL_ACTIVE is also what Windows reports for a running process, so this code alone cannot
  // tell a failed start from a live one; the object's truth value can.
  EXPECT_EQ(process.exitCode(), static_cast<DWORD>(STILL_ACTIVE));
}

}  // namespace
