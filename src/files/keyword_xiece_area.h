#pragma once
// One oblique-scan defect area of a pile measured with two oblique sections:
// the three ints of a "PLTKZ_CrsHlDat_Xiece_DefectPara:" row, in column order.
struct Polylinenum {
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nChouyan = 0;

    friend bool operator==(const Polylinenum&, const Polylinenum&) = default;
};
