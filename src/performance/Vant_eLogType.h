#pragma once
// The three levels of the debug log entry point.
enum class Vant_eLogType : int { TYPE_DEFAULT = 0, TYPE_ERROR = 1, TYPE_WARNING = 2 };
