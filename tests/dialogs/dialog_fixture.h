#pragma once
// A document holding a generated three-tube pile on the grid an opened pile
// has (points every 0.2 m, or the step given, from 0 down to the pile
// length), talking to a
// recording port, and helpers to type into a dialog's fields as a user does.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "document/veltor_doc.h"
#include "support/exact_pile.h"
#include "support/pile_builder.h"
#include "support/recording_port.h"

class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        doc.SetPort(port);
        Load(6.0f);
    }

    void Load(float pileLength, float depthStep = 0.2f) {
        testpile::PileSpec spec;
        spec.pileLength = pileLength;
        spec.topDepth = 0.0f;
        spec.depthStep = depthStep;
        spec.samples = 256;
        spec.sampleInterval = 1.0f;  // arrivals near sample 190
        auto pile = testpile::BuildPile(spec);
        doc.m_header = pile->header;
        for (int i = 0; i < kSectionCount; ++i) {
            *doc.m_pSections[i] = pile->sections[i];
            CSamList& section = *doc.m_pSections[i];
            section.ReallocCurves();
            section.BuildPointCurves();
        }
        doc.m_nCurSection = 0;
        doc.m_nCurPoint = 0;
        doc.m_nFileClass = 0;
        doc.SetModifiedFlag(false);
    }

    // Replaces the field's text by typing, key by key.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    CVeltorDoc doc{DocumentRole::Private};
    RecordingPort port;
};
