#pragma once
// The preprocessor helpers the registration macros share.

// Pastes two tokens after expanding them: TRAYEK_CONCAT(name_, __COUNTER__) is name_17.
#define TRAYEK_CONCAT2(a, b) a##b
#define TRAYEK_CONCAT(a, b) TRAYEK_CONCAT2(a, b)
// A name no other expansion in the translation unit has (unity builds join many files into one).
#define TRAYEK_UNIQUE(prefix) TRAYEK_CONCAT(prefix, __COUNTER__)
