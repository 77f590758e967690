#pragma once
// The files the programs ship with (the schema, the code lists, ini and pictures of a new
// working folder). Installed, they live in PREFIX/share/ktv beside PREFIX/bin; run from a build
// folder, they are the source tree's.
#include <QString>

namespace ktv {

// $KTV_SHARE_DIR when set (and only it), else PREFIX/share/ktv of the running program, else the source tree; the
// first that holds schema/main.sql. Empty when none does.
QString shareDir();

// The data files of a new working folder (shareDir()/data); empty when there are none.
QString dataDir();

// Copies into a working folder every shipped data file it does not have yet (nothing is
// overwritten; a clerk's own ini and lists stay). Returns the number of files copied; error
// names the first file that could not be copied.
int seedWorkDir(const QString &workDir, QString *error = nullptr);

// The working folder of the desktop program: $KTV_WORKDIR, else the current folder when it
// holds ktv.ini, else the user's own data folder (~/.local/share/ktv), so a program started
// from the desktop menu never litters the home folder.
QString defaultWorkDir();

} // namespace ktv
