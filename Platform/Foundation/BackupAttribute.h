// Marks files that device backups must leave out. Failures are ignored.
#pragma once

void SetNoBackupAttribute(const char* path);
void RemoveNoBackupAttribute(const char* path);
