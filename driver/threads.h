// Another process's threads as a memory figure needs them: where each one started (the
// module holding its start address) and how much of its stack is committed, so that a step
// in the process's memory can be told apart as a thread the system started.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace driver {

struct ThreadInfo {
  DWORD id = 0;
  std::uintptr_t start = 0;  // 0 when it cannot be read
  std::wstring module;       // the file holding `start`, empty when none does
  std::wstring name;         // its description, as SetThreadDescription gave it
  std::size_t stackCommitted = 0, stackReserved = 0;
  // The stack's pages in physical memory, as QueryWorkingSetEx reports them; where the
  // system cannot tell, `stackResidentKnown` is false.
  std::size_t stackResident = 0;
  bool stackResidentKnown = false;
};

// `process` needs PROCESS_QUERY_INFORMATION and PROCESS_VM_READ.
std::vector<ThreadInfo> ThreadsOf(HANDLE process, DWORD processId);

// The threads of `now` that `before` did not have.
std::vector<ThreadInfo> NewThreads(const std::vector<ThreadInfo>& before, const std::vector<ThreadInfo>& now);

// "thread 0x2c \"wine_threadpool_worker\", started in ntdll.dll, stack 0.95 MiB resident of 2.00 MiB"
std::string Describe(const ThreadInfo& thread);

}  // namespace driver
