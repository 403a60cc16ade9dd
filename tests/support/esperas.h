#pragma once
// Every test file is compiled with this header first (see tests/CMakeLists.txt). Qt Test gives up a
// QTRY_* wait after five seconds, which a sanitizer build on a machine busy with other builds can
// take to deliver one reply: the test would fail though nothing is wrong. A wait that is met returns
// at once, so a longer limit costs a passing test nothing; only a failing one takes longer to say so.
#include <QtTest/qtestcase.h>

inline constexpr int kEsperaDePruebaMs = 20000;

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, kEsperaDePruebaMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                                \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, kEsperaDePruebaMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, kEsperaDePruebaMs)
