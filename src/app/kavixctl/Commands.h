#pragma once

// Each takes the arguments after the command's name and returns the exit
// status: 0 success, 1 failure, 2 bad usage.
int RunCatalogueCommand(int argc, char** argv);
int RunSearchCommand(int argc, char** argv);
int RunFrameCommand(int argc, char** argv);
int RunSendCommand(int argc, char** argv);
int RunHistoryCommand(int argc, char** argv);
