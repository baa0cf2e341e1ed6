#pragma once
// Settings beyond the programs' fixed behaviour, read from the environment
// in one place before any input is read or output written. A bad value is
// one line on standard error naming the setting and the value, and exit
// status 1. With none set every program behaves as without them.

// RT_THREADS: how many threads do the per-pixel or per-point work; unset,
// every CPU the process may use. A value must be a whole number from 1 to
// 1024 written without sign, leading zero or spaces.
int threadsSetting();
