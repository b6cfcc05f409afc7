// respring: brings the installed-applications cache up to date for the device's system version, then
// restarts the home screen the way that version needs. Both steps work on Device::shared().
#pragma once

// Below 4.0 rebuilds the cache's "System" entry from "/Applications" by hand; from 4.0 runs "uicache" as the
// mobile user; 2.0 to 2.0.2 leave the cache alone. Any failure ends the step silently.
void RebuildCache();

// From 6.0 empties /tmp and kills backboardd, from 5.0 kills SpringBoard, below that posts
// "com.apple.language.changed", on which older home screens restart themselves.
void Respring();
