// The four phases of one file and the gate every packet passes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/message_format.h"
#include "upload/upload_worker.h"

// PhaseLoop shows m_failureText in a message box when the step comes back Failed, so each case
// sets the text before it sends anything. A phase number outside 0..2 sends the end packet.
UploadWorker::Step UploadWorker::RunPhase(int phase) {
    switch (phase) {
        case 0:
            m_failureText = msg::kUploadHeadFailed;
            return SendFileHead();
        case 1: {
            m_failureText = msg::kUploadTableFailed;
            // Phase 1 has two halves with a failure text each. Leaving at once on Failed keeps the
            // table's text for the message box, and leaving on Broken keeps the criteria from
            // going out after a restart request.
            const Step table = SendDataTable();
            if (table != Step::Done) return table;
            m_failureText = msg::kUploadCriteriaFailed;
            return SendCriteriaAndDefects();
        }
        case 2:
            m_failureText = msg::kUploadWavesFailed;
            return SendWaveTrains();
        default:
            m_failureText = msg::kUploadEndFailed;
            return SendEndPacket();
    }
}

// Loops until no command stands in the way of the next packet, reading the flags afresh after each
// one it has dealt with. The version is read before the flags, so a command landing between the
// two reads leaves `seen` older than the state, not newer.
UploadWorker::Step UploadWorker::Gate(bool pauseHere, std::string_view pauseText) {
    bool told = false;
    while (!m_control.Quitting()) {
        const unsigned long seen = m_control.Version();
        const UploadFlags flags = m_control.Flags();
        // The halt comes first because the start that lifts it may bring other settings. They
        // change the link and server from the next packet on, while m_packets keeps the tester and
        // serial numbers it was built with.
        if (flags.m_bHalted) {
            WaitWhileHalted();
            RefreshSettings();
            continue;
        }
        // The request stays set: PhaseLoop clears it and puts the phase and the file index back to
        // 0.
        if (flags.m_bRestartRequest) return Step::Broken;
        // A resume lifts the pause and drops the connection in use, then the flags are read again.
        // It has to come before the pause test, or a paused phase would go on waiting.
        if (flags.m_bResumeRequest) {
            m_control.Update([](UploadFlags& f) {
                f.m_bResumeRequest = false;
                f.m_bPaused = false;
            });
            m_tcpLink.Close();
            continue;
        }
        if (pauseHere && flags.m_bPaused) {
            // A pause waits here and the phase goes on with its next packet.
            if (!told) Status(std::string(pauseText));
            told = true;
            m_control.Wait([](const UploadFlags&) { return false; }, m_timings.worker.pausePoll,
                           &seen);
            continue;
        }
        // A serial port handed over while the upload runs is taken up here, so it serves the very
        // next packet without a stop and start.
        if (auto link = m_control.TakeSerialLink()) m_serialLink = std::move(link);
        return Step::Done;
    }
    return Step::Broken;
}

// Returns a negative number when the packet failed for a reason other than a stop. The halt count
// is compared as well as the flag, because a stop and a quick start during one exchange leave
// m_bHalted false again; a count gone from 3 to 4 still shows the break.
int UploadWorker::Send(int length) {
    for (;;) {
        const unsigned halts = m_control.Flags().m_nHalts;
        // The link is chosen again on every turn, since Gate may have taken new settings or a new
        // serial link. With the serial choice and no link the result is -1, like a failed packet.
        UploadLink* link = m_settings.m_bUseSerial ? m_serialLink.get() : &m_tcpLink;
        const int result = link ? link->SendPacket(m_packet.data(), length) : -1;
        const UploadFlags after = m_control.Flags();
        const bool broken = after.m_bHalted || after.m_nHalts != halts;
        if (result >= 0 || !broken || m_control.Quitting()) return result;
        // Broken off by a stop: the server has not taken the packet. Part of
        // it may be on the line, so it goes again on a new connection.
        m_tcpLink.Close();
        // Waits out the halt. Gate does not touch m_packet, so the same bytes go again without
        // being rebuilt. No pause is honoured here, since the packet is already under way.
        if (Gate(false, {}) == Step::Broken) return -1;
    }
}

UploadWorker::Step UploadWorker::SendFileHead() {
    Status(std::string(msg::kUploadSendingHead));
    for (int i = 1; i <= 2; ++i) {
        if (Gate(false, {}) == Step::Broken) return Step::Broken;
        const int length = i == 1 ? m_packets->BuildPileHeadPacket(m_packet)
                                  : m_packets->BuildSectionHeadPacket(m_packet);
        if (Send(length) < 0) {
            Status(FormatMessage(msg::kUploadHeadPacketFailed, {i}));
            MarkStopped();
            return Step::Failed;
        }
        Status(FormatMessage(msg::kUploadHeadPacketDone, {i}));
    }
    return Step::Done;
}

// The percentage is the share sent before this row: with 200 rows, row 50 shows 25, and a failure
// there reports 75 still to go. With no rows the loop does not run, so nothing is divided by zero.
UploadWorker::Step UploadWorker::SendDataTable() {
    const int rows = m_packets->Rows();
    const std::string_view name = m_file.fileName;
    for (int r = 0; r < rows; ++r) {
        if (Gate(true, msg::kUploadPaused) == Step::Broken) return Step::Broken;
        const double x = r * 100.0 / rows;
        const double depth = m_packets->RowDepth(r);
        Status(FormatMessage(msg::kUploadSendingRow, {name, depth, x}));
        if (Send(m_packets->BuildDataTablePacket(m_packet, r)) < 0) {
            Status(FormatMessage(msg::kUploadRowFailed, {name, depth, 100.0 - x}));
            MarkStopped();
            return Step::Failed;
        }
        // The result can be ignored: a stop that cuts the sleep short is handled by the Gate
        // before the next packet.
        m_interrupt.SleepFor(m_timings.worker.packetWait);
    }
    return Step::Done;
}

// Sends four packets: both criteria groups, then both defect groups. The percentage starts again
// for the defects, so it runs 0, 50, 0, 50.
UploadWorker::Step UploadWorker::SendCriteriaAndDefects() {
    const std::string_view name = m_file.fileName;
    for (const bool defects : {false, true}) {
        for (int group = 0; group < 2; ++group) {
            if (Gate(true, msg::kUploadPaused) == Step::Broken) return Step::Broken;
            const double x = group * 50.0;
            Status(FormatMessage(defects ? msg::kUploadSendingDefects : msg::kUploadSendingCriteria,
                                 {name, x}));
            const int length = defects ? m_packets->BuildDefectPacket(m_packet, group)
                                       : m_packets->BuildCriteriaPacket(m_packet, group);
            if (Send(length) < 0) {
                Status(FormatMessage(
                    defects ? msg::kUploadDefectPacketFailed : msg::kUploadCriteriaPacketFailed,
                    {name, 100.0 - x}));
                MarkStopped();
                return Step::Failed;
            }
            m_interrupt.SleepFor(m_timings.worker.packetWait);
        }
    }
    return Step::Done;
}

UploadWorker::Step UploadWorker::SendWaveTrains() {
    const Step waves = SendWaves();
    return waves == Step::Done ? SendPictures() : waves;
}

UploadWorker::Step UploadWorker::SendWaves() {
    const int rows = m_packets->Rows();
    const std::string_view name = m_file.fileName;
    for (int r = 0; r < rows; ++r) {
        const double depth = m_packets->RowDepth(r);
        for (int s = 0; s < kUploadSlots; ++s) {
            if (!m_packets->Present(s)) continue;
            const int q = m_packets->ChunksPerPoint(s);
            for (int k = 0; k < q; ++k) {
                if (Gate(true, msg::kUploadPaused) == Step::Broken) return Step::Broken;
                // Counts all ten slots, present or not, and includes the chunk about to go. With
                // 100 rows and 4 chunks the first packet shows 0.025 and the last chunk of slot 9
                // in the last row shows 100; if slot 0 is the only one present, the last shows
                // 99.1. A slot starts at (10r + s) / (10 rows) whatever its q, so slots with
                // different chunk counts still give a rising figure.
                const double x = ((10.0 * r + s) * q + k + 1) * 100.0 / (10.0 * q * rows);
                Status(FormatMessage(msg::kUploadSendingWave, {name, depth, x}));
                if (Send(m_packets->BuildWavePacket(m_packet, r, s, k)) < 0) {
                    Status(FormatMessage(msg::kUploadWaveFailed, {name, depth, 100.0 - x}));
                    MarkStopped();
                    return Step::Failed;
                }
                m_interrupt.SleepFor(m_timings.worker.packetWait);
            }
        }
    }
    return Step::Done;
}

// Each present section is drawn to one shared file, read back whole and sent in parts. Failing to
// get a picture goes through `skip` and on to the next section; failing to send a part goes
// through `fail` and ends the phase.
UploadWorker::Step UploadWorker::SendPictures() {
    const std::string_view name = m_file.fileName;
    const std::string path = (platform::dataFolder() / msg::kUploadPictureFile).string();
    const auto fail = [this](std::string text) {
        Status(std::move(text));
        MarkStopped();
        return Step::Failed;
    };
    for (int s = 0; s < kUploadSlots; ++s) {
        if (!m_packets->Present(s)) continue;
        const auto tubes = m_packets->TubeNumbers(s);
        const int tube1 = tubes.first;
        const int tube2 = tubes.second;
        // A picture that cannot be had (a section of one point cannot be
        // drawn) costs only that picture: the rest of the file and the later
        // files still go. The status text and the upload log name it, and
        // the run's last status counts it.
        const auto skip = [&](std::string_view why) {
            const std::string text =
                std::string(why) + FormatMessage(msg::kUploadPictureSkipped, {name, tube1, tube2});
            Status(text);
            m_host.Log(text);
            m_picturesLeftOut.push_back(
                FormatMessage(msg::kUploadPictureName, {name, tube1, tube2}));
        };
        // All sections use the same path. Without the removal, a drawing that wrote nothing would
        // pass the existence test below and the previous section's picture would go out under this
        // section's tubes.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        std::string unwritten;
        bool drawn = false;
        try {
            drawn = m_host.RenderSectionPng(s, m_file.header, m_file.Pointers(), path);
        } catch (const FileError& error) {
            // `drawn` is still false here, so the error's text is added to the reason given for
            // the skip.
            unwritten = error.text();
        }
        if (!drawn) {
            skip(FormatMessage(msg::kUploadPictureDrawFailed, {tube1, tube2}) + unwritten);
            continue;
        }
        if (!std::filesystem::exists(path, ignored)) {
            skip(FormatMessage(msg::kUploadPictureMissing, {tube1, tube2, path}));
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            skip(msg::kUploadPictureOpenFailed);
            continue;
        }
        const std::vector<std::uint8_t> picture((std::istreambuf_iterator<char>(in)),
                                                std::istreambuf_iterator<char>());
        if (picture.empty()) {
            skip(msg::kUploadPictureEmpty);
            continue;
        }

        const int bytes = static_cast<int>(picture.size());
        // Rounds up: 1000 bytes make (1000 + 387) / 388 = 3 parts of 388, 388 and 224 bytes. The
        // empty picture was skipped above, so each part has at least the one byte that
        // BuildPicturePacket asks for.
        const int parts = UploadPackets::PictureParts(bytes);
        for (int p = 0; p < parts; ++p) {
            if (Gate(true, msg::kUploadPausedPicture) == Step::Broken) return Step::Broken;
            const double x = p * 100.0 / parts;
            Status(FormatMessage(msg::kUploadSendingPicture, {name, tube1, tube2, x}));
            const int at = p * kPicturePartBytes;
            const int n = std::min(kPicturePartBytes, bytes - at);
            if (Send(m_packets->BuildPicturePacket(m_packet, s, picture.data() + at, n, p)) < 0)
                return fail(
                    FormatMessage(msg::kUploadPictureFailed, {name, tube1, tube2, 100.0 - x}));
            m_interrupt.SleepFor(m_timings.worker.packetWait);
        }
    }
    return Step::Done;
}

UploadWorker::Step UploadWorker::SendEndPacket() {
    // A pause does not hold the end packet at this point; PhaseLoop has already honoured one
    // before the phase began.
    if (Gate(false, {}) == Step::Broken) return Step::Broken;
    Status(std::string(msg::kUploadSendingEnd));
    if (Send(m_packets->BuildEndPacket(m_packet)) < 0) {
        m_host.SetCaption(msg::kUploadEndPacketFailed);
        Status(std::string(msg::kUploadEndPacketFailed));
        MarkStopped();
        return Step::Failed;
    }
    // Counted only once the packet has been sent, and before EndDoneText reads it: otherwise the
    // first file of a run would be reported as nothing sent.
    ++m_filesSent;
    Status(EndDoneText());
    return Step::Done;
}

std::string UploadWorker::EndDoneText() const {
    std::string text(m_filesSent > 0 ? msg::kUploadEndDone : msg::kUploadNothingSent);
    // Appends the number of items and their names joined by the separator, or nothing at all for
    // an empty list.
    const auto named = [&text](std::string_view pattern, const std::vector<std::string>& items) {
        if (items.empty()) return;
        std::string names;
        for (const std::string& item : items)
            names += (names.empty() ? "" : std::string(msg::kUploadListSeparator)) + item;
        text += FormatMessage(pattern, {static_cast<int>(items.size()), names});
    };
    named(msg::kUploadPicturesLeftOut, m_picturesLeftOut);
    named(msg::kUploadFilesLeftOut, m_filesLeftOut);
    return text;
}
