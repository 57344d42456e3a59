#pragma once
// A main window on its own port and document road (the document refills the
// window through it, as in the program), with a generated pile put straight
// into the document.
#include <memory>

#include "shell/frame_fixture.h"
#include "support/pile_builder.h"

class OutputFrameTest : public FrameTest {
protected:
    using PileLoader = std::unique_ptr<testpile::BuiltPile> (*)(CVeltorDoc&);

    void SetUp() override {
        FrameTest::SetUp();
        frame.reset();
        frame = BuildMainWindow(*doc);
        frame->resize(1200, 800);
        frame->show();
    }
    // Loads a pile into the document as if opened from /piles/P3.CHT; the
    // window follows.
    void PutPile(PileLoader load) {
        pile = load(*doc);
        doc->m_strFilePath = "/piles/P3.CHT";
        frame->RefreshFromDocument();
    }

    std::unique_ptr<testpile::BuiltPile> pile;
};
