// The private GraphicsServices framework, as far as this system uses it: telling an application that one of
// its preference keys changed. Callers open the framework by path and look the function up by name.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Tells the application `applicationId` (e.g. "com.apple.springboard") that its preference `key` changed.
void GSSendAppPreferencesChanged(const char* applicationId, const char* key);

#ifdef __cplusplus
}
#endif

typedef void (*GSSendAppPreferencesChangedFunction)(const char* applicationId, const char* key);

// Every call is recorded as one line of the device root's command log.
#define GRAPHICS_SERVICES_LOG_PATH "/var/log/commands.log"
