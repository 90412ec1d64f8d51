// The hooks records: how a lower layer reaches code built above it. Every
// record is filled by start-up (main/wiring.cpp), and a member left unset
// there is a fault of the program, stopped before any window opens, rather
// than a crash the first time the user reaches that path.
//
// C++ cannot walk a struct's members, so each record lists its members once,
// next to its declaration:
//
//   inline constexpr HookMember<KitHooks> kitHookMembers[] = {
//       VANTOR_HOOK(KitHooks, helpText),
//       VANTOR_OPTIONAL_HOOK(KitHooks, mesgShown),  // set only in some runs
//   };
//   static_assert(hookListComplete(kitHookMembers), "...");
//
// and the list is held to the record at compile time: exactly as many
// entries as the record has members, no name twice, and each name a member
// (the entry does not compile otherwise). A member added to a record without
// its entry fails the build where the list is declared.
#pragma once
#include <cstddef>
#include <utility>

namespace vantor {

template <class Record>
struct HookMember {
    const char* name;
    bool (*isSet)(const Record& r);
    void (*unset)(Record& r);  // tests take one hook away
    bool optional;             // unset by design in some runs: not a fault
};

#define VANTOR_HOOK_ENTRY(Record, member, optional)                                  \
    ::vantor::HookMember<Record> {                                                   \
        #member, [](const Record& r) { return r.member != nullptr; },               \
            [](Record& r) { r.member = nullptr; }, optional                          \
    }
#define VANTOR_HOOK(Record, member) VANTOR_HOOK_ENTRY(Record, member, false)
#define VANTOR_OPTIONAL_HOOK(Record, member) VANTOR_HOOK_ENTRY(Record, member, true)

namespace hookdetail {

// Stands for any member in a brace initializer; never evaluated.
struct AnyMember {
    template <class T>
    constexpr operator T() const noexcept {
        return T{};
    }
};

template <class Record, class... Members>
constexpr auto initializable(int) -> decltype(Record{std::declval<Members>()...}, true) {
    return true;
}
template <class Record, class...>
constexpr bool initializable(...) {
    return false;
}

// The number of members of an aggregate: the most initializers its braces
// take.
template <class Record, class... Members>
constexpr std::size_t memberCount() {
    if constexpr (initializable<Record, Members..., AnyMember>(0))
        return memberCount<Record, Members..., AnyMember>();
    else
        return sizeof...(Members);
}

constexpr bool sameName(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

}  // namespace hookdetail

// The number of members of a hooks record (an aggregate of pointers).
template <class Record>
constexpr std::size_t hookMemberCount() {
    return hookdetail::memberCount<Record>();
}

// Whether `list` names every member of Record exactly once.
template <class Record, std::size_t N>
constexpr bool hookListComplete(const HookMember<Record> (&list)[N]) {
    if (N != hookMemberCount<Record>()) return false;
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (hookdetail::sameName(list[i].name, list[j].name)) return false;
    return true;
}

// The first member of `list` that `record` leaves unset and that is not
// optional, or null when there is none.
template <class Record, std::size_t N>
const char* hookFirstMissing(const Record& record, const HookMember<Record> (&list)[N]) {
    for (const HookMember<Record>& m : list)
        if (!m.optional && !m.isSet(record)) return m.name;
    return nullptr;
}

}  // namespace vantor
