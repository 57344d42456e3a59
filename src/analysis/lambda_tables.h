#pragma once
// The lambda tables of the judgement standards. A standard excludes the
// lowest velocities while they lie below mean - lambda x standard deviation;
// lambda grows with the number of values n and is looked up in the table the
// standard carries. Two published tables exist (A: CECS 21 and DGJ08-218;
// B: the JGJ 106 family), and each standard uses a range of one of them,
// two with a changed entry.
#include <span>

struct LambdaEntry {
    int count;     // tabulated number of values n
    float lambda;  // used in single precision
};

// The table each standard uses.
enum class LambdaKind {
    kTableA,         // standards 1, 6: A, n 20..160
    kJgj106_2003,    // standards 4, 9, 10: B, n 20..280
    kDbj15_60_2008,  // standard 7: B, n 20..440, then 460: 2.86, 480: 2.88
    kDgj32Tj142,     // standard 8: B, n 10..2000 with 3.18 at 1300
    kJgj106_2014,    // standard 2: B, n 10..2000
};

// Entries of a standard's table, counts ascending. The first entry's lambda
// also serves every smaller count, the last entry's every larger one.
std::span<const LambdaEntry> BuildLambdaTable(LambdaKind kind);

// Lambda for n values: above the last count the last lambda; up to the first
// count the first lambda; otherwise the lambda of the first count >= n.
float LookupLambda(std::span<const LambdaEntry> table, int n);

// The two published tables, whole (A: 50 entries, B: 100 entries).
std::span<const LambdaEntry> LambdaTableA();
std::span<const LambdaEntry> LambdaTableB();
