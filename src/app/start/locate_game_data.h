#pragma once
// Start-up's search for the game's data: the data folder or its archives, the probe of their
// kind, and the key text and extension that the archive-aware file layer then uses. Runs once,
// after ExecutableFolder, DataFolder and DataRoot are set.

#include <cstdint>

// The key texts that archives of the classes 10 (when the data folder names none), 11 and 12
// are made with; the archive tool writes them the same.
inline constexpr char ArchiveKeyTextClass10[] = "ZeftKeyA-7Q2mVx9LpR4tWc8nJ3bHs";
inline constexpr char ArchiveKeyTextClass11[] = "ZeftKeyB-Xk5Pq8Wm2Rt6Yv9Nb3Lc7Hd4Gf1Js5Zr8Qe2";
inline constexpr char ArchiveKeyTextClass12[] = "ZeftKeyC-Mw4Tn7Bq2Xv9Lk5Rp8Jd3Hs6Fy1Gz4C";

// Finds and probes the data and hands the archive switches to the file layer. False after a
// message box when the data is missing, unreadable, of mixed kinds or of an unknown or too old
// kind: start-up then ends.
bool LocateGameData();
