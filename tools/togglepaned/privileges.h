// Who the daemon runs as. Any local user can post the notifications it answers, and the command files it runs
// live in a folder the mobile user owns: under a device root other than "/" it therefore gives up root at
// start and keeps exactly the rights of the root folder's owner, whose files are all it works on. Under "/"
// (a device) its commands need root, and it keeps it.
#pragma once
#include "foundation/result.h"

// Becomes the owner of the shared device's root folder (supplementary groups, then group, then user), and
// checks that root cannot be had back. Does nothing under "/", when not running as root, or when the folder
// belongs to root. Fails when any step or the check fails: the caller must not go on.
foundation::Result<void> dropToRootFolderOwner();
