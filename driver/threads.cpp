/*
 * Takes a system-wide thread snapshot, keeps one process's threads and fills a ThreadInfo for each
 * from kernel queries and from the process's memory. The start address leads to a module name, and
 * the TEB leads to the stack's bounds, between which the pages are then measured. A query that
 * fails leaves its fields at their defaults, and the thread is still listed. Two such lists can be
 * compared by id, and an entry can be turned into text.
 */
#include "driver/threads.h"

#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>

#include "win32/unique.h"

namespace driver {
namespace {

// Not in the SDK's headers: the information classes and the TEB fields used here.
constexpr auto kThreadBasicInformation = static_cast<THREADINFOCLASS>(0);
constexpr auto kThreadStartAddress = static_cast<THREADINFOCLASS>(9);  // ThreadQuerySetWin32StartAddress
// The SDK's THREADINFOCLASS stops at 17, so 38 is no value of it: that class is asked for through
// the same function taking the class as the ULONG it is.
constexpr ULONG kThreadNameInformation = 38;
using QueryThreadByNumber = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
struct ThreadBasicInformation {
  NTSTATUS exitStatus;
  void* teb;
  CLIENT_ID clientId;
  KAFFINITY affinity;
  LONG priority, basePriority;
};
constexpr std::size_t kTebStackBase = 0x08;            // NT_TIB.StackBase, 64-bit
constexpr std::size_t kTebDeallocationStack = 0x1478;  // the stack's whole reservation
constexpr std::uintptr_t kPage = 4096;

// A partial read counts as failure, though `value` may then be partly overwritten. T must be plain
// data, since its bytes are copied in directly.
template <class T>
bool ReadAt(HANDLE process, const void* address, T& value) {
  SIZE_T read = 0;
  return ReadProcessMemory(process, address, &value, sizeof value, &read) && read == sizeof value;
}

// The path comes back in device form, not with a drive letter, so only the part after the last
// slash is kept. Empty when no file is mapped at the address.
std::wstring ModuleAt(HANDLE process, std::uintptr_t address) {
  wchar_t path[MAX_PATH] = {};
  if (!GetMappedFileNameW(process, reinterpret_cast<void*>(address), path, MAX_PATH)) return {};
  const std::wstring full(path);
  const std::size_t slash = full.find_last_of(L"\\/");
  return slash == std::wstring::npos ? full : full.substr(slash + 1);
}

// The stack grows down, so `bottom` is the lowest reserved address and `base` the end above it:
// 0x100000 and 0x300000 give 2 MiB reserved. Fields are filled as the steps succeed, so an early
// return keeps what was already found.
void ReadStack(HANDLE process, HANDLE thread, ThreadInfo& info) {
  ThreadBasicInformation basic{};
  if (NtQueryInformationThread(thread, kThreadBasicInformation, &basic, sizeof basic, nullptr) < 0 || !basic.teb)
    return;
  const char* teb = static_cast<const char*>(basic.teb);
  std::uintptr_t base = 0, bottom = 0;
  if (!ReadAt(process, teb + kTebStackBase, base) || !ReadAt(process, teb + kTebDeallocationStack, bottom) || !bottom ||
      bottom >= base)
    return;
  info.stackReserved = base - bottom;
  std::vector<PSAPI_WORKING_SET_EX_INFORMATION> pages;
  // Walks the reservation region by region. Each region contains `at`, so `end` lies beyond it and
  // the loop advances; a failed query keeps the total so far.
  for (std::uintptr_t at = bottom; at < base;) {
    MEMORY_BASIC_INFORMATION region{};
    if (!VirtualQueryEx(process, reinterpret_cast<void*>(at), &region, sizeof region)) break;
    const std::uintptr_t end = std::min(base, reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize);
    // Address space that is only reserved is skipped. A committed region of 12 KiB adds 12288
    // bytes and three entries, one per page.
    if (region.State == MEM_COMMIT) {
      info.stackCommitted += end - at;
      for (std::uintptr_t page = at; page < end; page += kPage) {
        PSAPI_WORKING_SET_EX_INFORMATION entry{};
        entry.VirtualAddress = reinterpret_cast<void*>(page);
        pages.push_back(entry);
      }
    }
    at = end;
  }
  // The empty check must come first, because front() needs an element. On either return
  // stackResidentKnown stays false, which tells Describe to use the committed figure.
  if (pages.empty() ||
      !QueryWorkingSetEx(process, pages.data(), static_cast<DWORD>(pages.size() * sizeof pages.front())))
    return;
  info.stackResidentKnown = true;
  for (const PSAPI_WORKING_SET_EX_INFORMATION& page : pages)
    if (page.VirtualAttributes.Valid) info.stackResident += kPage;
}

// The characters land in the same buffer, and `Buffer` points at them there, so they are copied
// out before it goes away. There is room for 256 UTF-16 units; a failed query gives an empty name.
std::wstring NameOf(HANDLE thread) {
  // What GetThreadDescription reads: a UNICODE_STRING followed by its characters.
  alignas(UNICODE_STRING) unsigned char buffer[sizeof(UNICODE_STRING) + 512] = {};
  const auto query = reinterpret_cast<QueryThreadByNumber>(&NtQueryInformationThread);
  if (query(thread, kThreadNameInformation, buffer, sizeof buffer, nullptr) < 0) return {};
  const auto* name = reinterpret_cast<const UNICODE_STRING*>(buffer);
  // Length counts bytes, not characters: 22 bytes make 11 characters.
  return name->Buffer ? std::wstring(name->Buffer, name->Length / sizeof(wchar_t)) : std::wstring();
}

}  // namespace

std::vector<ThreadInfo> ThreadsOf(HANDLE process, DWORD processId) {
  std::vector<ThreadInfo> threads;
  const win32::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return threads;
  THREADENTRY32 entry{};
  // Thread32First fails unless the structure's size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
    // A thread snapshot covers the whole system whatever process id it is given, so the filtering
    // happens here.
    if (entry.th32OwnerProcessID != processId) continue;
    ThreadInfo info;
    info.id = entry.th32ThreadID;
    const win32::UniqueHandle thread(
        OpenThread(THREAD_QUERY_INFORMATION | THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID));
    if (thread) {
      void* start = nullptr;
      if (NtQueryInformationThread(thread.get(), kThreadStartAddress, &start, sizeof start, nullptr) >= 0) {
        info.start = reinterpret_cast<std::uintptr_t>(start);
        info.module = ModuleAt(process, info.start);
      }
      info.name = NameOf(thread.get());
      ReadStack(process, thread.get(), info);
    }
    // Outside the `if`: a thread that could not be opened, perhaps because it has ended since the
    // snapshot, is still listed by its id.
    threads.push_back(std::move(info));
  }
  return threads;
}

// Matches by id alone and keeps the order of `now`: ids 4 and 8 before, 8 and 12 now, give the
// entry for 12.
std::vector<ThreadInfo> NewThreads(const std::vector<ThreadInfo>& before, const std::vector<ThreadInfo>& now) {
  std::vector<ThreadInfo> added;
  for (const ThreadInfo& thread : now)
    if (std::none_of(before.begin(), before.end(), [&](const ThreadInfo& old) { return old.id == thread.id; }))
      added.push_back(thread);
  return added;
}

std::string Describe(const ThreadInfo& thread) {
  const auto ascii = [](const std::wstring& text) { return std::string(text.begin(), text.end()); };
  const auto mib = [](std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
  std::string text = "thread 0x" + [&] {
    char id[16];
    std::snprintf(id, sizeof id, "%lx", static_cast<unsigned long>(thread.id));
    return std::string(id);
  }();
  if (!thread.name.empty()) text += " \"" + ascii(thread.name) + "\"";
  // An empty module covers both a start address that could not be read and one with no mapped file
  // behind it.
  text += thread.module.empty() ? ", start unknown" : ", started in " + ascii(thread.module);
  char stack[128];
  if (thread.stackResidentKnown)
    std::snprintf(stack, sizeof stack, ", stack %.2f MiB resident of %.2f MiB", mib(thread.stackResident),
                  mib(thread.stackReserved));
  else
    std::snprintf(stack, sizeof stack, ", stack %.2f MiB committed of %.2f MiB", mib(thread.stackCommitted),
                  mib(thread.stackReserved));
  return text + stack;
}

}  // namespace driver
