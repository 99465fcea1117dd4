// Identifiers of the program's resources, shared by quorvel.rc and the code that loads them.
#pragma once

#define IDI_QUORVEL 1
