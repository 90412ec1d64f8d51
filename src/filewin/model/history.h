// The directory history shared by all file windows: the 20 directories most
// recently left, newest first, without duplicates. Empty slots are null and
// only occur at the end. Loaded from and saved to the setup file.
#pragma once

namespace vantor {

constexpr int kHistSlots = 20;

extern char* histList[kHistSlots];  // owned strings or null

// Puts `path` at the front of `slots`: an existing copy moves to the front,
// otherwise every slot moves down one place and the last is dropped. A path
// longer than kPathMax is not recorded (it could not be entered again).
// 1 when recorded, 0 when refused.
int histPush(char* slots[kHistSlots], const char* path);

// Number of set slots (they are contiguous from slot 0).
int histCount(char* const slots[kHistSlots]);

// Releases every slot.
void histClear(char* slots[kHistSlots]);

}  // namespace vantor
