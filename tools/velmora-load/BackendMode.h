#pragma once

// velmora-load --backend ...: the backend load (parallel logins and coin operations, with an
// exact balance check) instead of the room load. Its options are those of velmora-load-backend.
bool IsBackendMode(int argc, char** argv);
int RunBackendMode(int argc, char** argv);
