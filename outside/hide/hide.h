// The icon hiding library ("/usr/lib/hide.dylib"): which home-screen icons are hidden, by display identifier.
// Callers open the library by path and look the three functions up by name; each returns a one-byte boolean.
#pragma once

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// YES when the icon is hidden.
bool IsIconHiddenDisplayId(const char* displayId);
// YES when the icon was visible and is now hidden; the home screen must then reload its icons.
bool HideIconViaDisplayId(const char* displayId);
// YES when the icon was hidden and is now shown again.
bool UnHideIconViaDisplayId(const char* displayId);

#ifdef __cplusplus
}
#endif

// The functions' type, for callers that look them up with dlsym.
typedef bool (*HideLibraryFunction)(const char* displayId);

// Where the hidden identifiers are kept: a dictionary with the array "HiddenIcons".
#define HIDE_LIBRARY_STATE_PATH "/var/mobile/Library/Preferences/libhide.plist"
