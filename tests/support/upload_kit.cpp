/*
 * Supplies both ends of an upload test: a server script run as a child process, and a host that
 * records what it is shown and answers from a prepared queue. The child's first output line tells
 * the port or terminal to connect to, and closing its input ends it, after which its exit status
 * and log can be judged. The host is guarded by one mutex, since the upload may call it while the
 * test reads or waits. The rest writes sound piles, then derives damaged ones by cutting or
 * zeroing bytes at computed offsets.
 */
#include "support/upload_kit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <fstream>
#include <sstream>

#include "analysis/standard_classes.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "support/file_bytes.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"

// POSIX leaves this declaration to the program. Passing it on gives the child the test's
// environment.
extern char** environ;

namespace uploadkit {

// The caller owns the returned descriptor and must close it.
int OpenLoopbackListener(int& port, int backlog, int receiveBuffer) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Set before listening, because accepted connections take their buffer size from the listener.
    if (receiveBuffer > 0)
        ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // Zero-initialised, so the port is 0 and the system picks a free one; getsockname below finds
    // out which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, backlog);
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return listener;
}

namespace {

// Reads one line from `fd`, waiting at most `seconds`.
std::string ReadLine(int fd, double seconds) {
    // Reads byte by byte after each poll, so a silent writer cannot hold it past the deadline by
    // more than one 50 ms slice. On timeout or end of input it returns what has arrived, possibly
    // an incomplete line.
    std::string line;
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0) continue;
        char c = 0;
        if (::read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

// Highest byte first, as PNG wants it: 562 is 0x232 and becomes 00 00 02 32.
void PutBig32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts the body alone, while the checksum covers the four letters of the kind and the
// body, but not the length.
void PutChunk(std::string& out, const char* kind, const std::string& body) {
    PutBig32(out, static_cast<std::uint32_t>(body.size()));
    const std::string typed = std::string(kind, 4) + body;
    out += typed;
    PutBig32(out, static_cast<std::uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

}  // namespace

// On any failure here the port stays 0 and the terminal name empty, so Started() is false; nothing
// is thrown for a failed pipe or spawn.
ServerProcess::ServerProcess(std::vector<std::string> arguments) {
    m_log = testpile::FreshFolder("upload-server") / "server.log";
    std::vector<std::string> words = {"/usr/bin/python3",
                                      std::string(VELTOR_TEST_TOOLS) + "/upload_server.py", "--log",
                                      m_log.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of `words`, which must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int input[2], output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads its standard input from one pipe and writes its standard output to the
    // other.
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // Without this the child would itself hold the writing end of its input and never see it
    // close, and Finish would wait forever.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    // Stored before the spawn is checked, so the destructor closes it even when no child was
    // started.
    m_input = input[1];
    if (spawned != 0) {
        ::close(output[0]);
        return;
    }
    // Set only after a successful spawn; Finish waits for a child only if this is positive.
    m_pid = pid;
    // Up to 20 seconds for start-up. "PORT 40123" gives port 40123; for "PTY " the rest of the
    // line is the terminal's name.
    const std::string first = ReadLine(output[0], 20.0);
    ::close(output[0]);
    if (first.starts_with("PORT ")) m_port = std::stoi(first.substr(5));
    if (first.starts_with("PTY ")) m_pty = first.substr(4);
}

ServerProcess::~ServerProcess() { Finish(); }

// Closing comes before waiting, as the closed input is the server's signal to end. A second call,
// such as the destructor's, finds both handles at -1 and returns the stored status. That is -1
// when no child ran or it did not exit normally.
int ServerProcess::Finish() {
    if (m_input >= 0) ::close(m_input);
    m_input = -1;
    if (m_pid > 0) {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_pid = -1;
    }
    return m_status;
}

// Reads the file afresh on each call, so while the server runs it gives the lines written so far,
// and none if there is no file yet.
std::vector<std::string> ServerProcess::Log() const {
    std::vector<std::string> lines;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> ServerProcess::Packets() const {
    std::vector<std::string> packets;
    for (const std::string& line : Log()) {
        if (line == "CONNECT" || line == "DISCONNECT" || line.starts_with("PNG ") ||
            line.starts_with("SUMMARY"))
            continue;
        packets.push_back(line);
    }
    return packets;
}

std::string PlainPng(int width, int height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    // The explicit length 5 is needed: the literal holds zero bytes, at which a plain conversion
    // would stop.
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey
    PutChunk(png, "IHDR", header);
    std::string rows;
    // Each row starts with a filter byte of 0 (none), then one byte per pixel: 562 x 1090 gives
    // 1090 * 563 = 613670 bytes.
    for (int y = 0; y < height; ++y) rows += '\0' + std::string(static_cast<size_t>(width), '\xFF');
    // First the worst-case size for the buffer; compress then replaces it with the size really
    // used, and the string is trimmed to that.
    uLongf packedSize = compressBound(rows.size());
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(rows.data()), rows.size());
    packed.resize(packedSize);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    return png;
}

void RecordingHost::ShowStatus(std::string text) {
    std::lock_guard lock(m_mutex);
    m_statuses.push_back(std::move(text));
    m_changed.notify_all();
}

void RecordingHost::ShowMessage(std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_messages.emplace_back(text);
    m_changed.notify_all();
}

// The question is recorded even when no answer is left. Answers are used up from the front, so a
// test queues them in the order of the questions.
bool RecordingHost::AskYesNo(std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_questions.emplace_back(text);
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

void RecordingHost::SetCaption(std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_caption = text;
}

bool RecordingHost::RenderSectionPng(int slot, const PileHeaderRecord&, ConstSectionPointers,
                                     const std::string& path) {
    {
        // The lock covers only the look-up and is released before the picture is drawn and
        // written. A refused slot returns before any file is opened.
        std::lock_guard lock(m_mutex);
        if (refusePictures.count(slot)) return false;
    }
    std::ofstream out(path, std::ios::binary);
    out << PlainPng(562, 1090);
    return static_cast<bool>(out);
}

// No notification here or in SetCaption, since the two waits look only at statuses and messages.
void RecordingHost::Log(std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_logs.emplace_back(text);
}

// This and the getters below return copies made under the lock, so a test can walk through them
// while more entries arrive.
std::vector<std::string> RecordingHost::Statuses() const {
    std::lock_guard lock(m_mutex);
    return m_statuses;
}
std::vector<std::string> RecordingHost::Messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}
std::vector<std::string> RecordingHost::Questions() const {
    std::lock_guard lock(m_mutex);
    return m_questions;
}
std::vector<std::string> RecordingHost::Logs() const {
    std::lock_guard lock(m_mutex);
    return m_logs;
}
std::string RecordingHost::Caption() const {
    std::lock_guard lock(m_mutex);
    return m_caption;
}

// The predicate is checked before the first wait and searches the whole record, so a status shown
// before the call counts too. A repeated text therefore cannot be awaited a second time this way.
bool RecordingHost::WaitForStatus(const std::string& part, double seconds) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(
        lock, std::chrono::milliseconds(static_cast<long long>(seconds * 1000)), [&] {
            for (const std::string& s : m_statuses)
                if (s.find(part) != std::string::npos) return true;
            return false;
        });
}

bool RecordingHost::WaitForMessage(const std::string& text, double seconds) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(
        lock, std::chrono::milliseconds(static_cast<long long>(seconds * 1000)), [&] {
            // Whole texts are compared here, whereas a status needs only to contain the part.
            for (const std::string& m : m_messages)
                if (m == text) return true;
            return false;
        });
}

std::vector<std::string> WriteThreePiles(const std::filesystem::path& folder,
                                         const std::string& serial) {
    // Depths start at 0.4 m and go on by 0.4 m to 2.0 m: five points per section, a count
    // WriteRuleFiles builds on.
    testpile::PileSpec spec;
    spec.pileLength = 2.0f;
    spec.topDepth = 0.4f;
    spec.depthStep = 0.4f;
    spec.samples = 512;
    std::vector<std::string> paths;
    const char* names[] = {"P1.CHP", "P2.CHT", "P3.CHP"};
    for (int i = 0; i < 3; ++i) {
        // Fixed seeds 100, 101 and 102, one for each pile.
        spec.seed = 100 + static_cast<std::uint32_t>(i);
        auto pile = testpile::BuildPile(spec);
        pile->header.m_strPileNo = "P" + std::to_string(i + 1);
        pile->header.m_strSerialNo = serial;
        pile->header.m_strDate = "2017-10-09";
        std::array<CSamList*, kSectionCount> sections{};
        for (int s = 0; s < kSectionCount; ++s) sections[s] = &pile->sections[s];
        const std::string path = (folder / names[i]).string();
        // P1 and P3 share an extension but are written by different savers, so the name alone does
        // not tell their kind.
        if (i == 0) {
            // Saved as the program saves a binary file: its statistics
            // taken over the pile's curves.
            CVeltorDoc::RecomputeSections(nullptr, sections, pile->header);
            CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), path, pile->header, sections, {},
                                           false, 0);
        } else if (i == 1) {
            testpile::WriteKeywordPile(*pile, path);
        } else {
            // Computed before saving, so the container stores results that belong to these points.
            CVeltorDoc::RecomputeSections(nullptr, sections, pile->header);
            CCrsHlFile file(path);
            file.SaveResultFile(pile->header, sections, *CreateAlgorithm(3), {});
        }
        paths.push_back(path);
    }
    return paths;
}

RuleFiles WriteRuleFiles(const std::filesystem::path& folder, const std::string& binary,
                         const std::string& serial) {
    // The last point record ends with its 512-sample wave and 13 bytes of fields.
    constexpr size_t kWaveBytes = 2 * 512, kFieldsAfterWave = 13;
    // The offsets below are counted back from the end, so they hold only while the last section's
    // point records close the file.
    const std::string whole = testfiles::readBytes(binary);
    RuleFiles files;
    files.cutShort = (folder / "C1.CHP").string();
    // 13 / 2 is 6, so the last 6 bytes go and 7 of the 13 field bytes remain.
    testfiles::writeBytes(files.cutShort, whole.substr(0, whole.size() - kFieldsAfterWave / 2));
    files.zeroFilled = (folder / "Z1.CHP").string();
    testfiles::writeBytes(files.zeroFilled,
                          whole.substr(0, whole.size() - kFieldsAfterWave - kWaveBytes + 200));
    // Each record: 45 bytes of fields, the wave, then the 13 bytes.
    constexpr size_t kRecord = 45 + kWaveBytes + kFieldsAfterWave;
    // A record is 45 + 1024 + 13 = 1082 bytes, so the last section's five begin 5410 bytes before
    // the end.
    const size_t lastSection = whole.size() - 5 * kRecord;
    files.zeroTail = (folder / "Z2.CHP").string();
    // Zeros replace the cut bytes one for one: the file keeps its length, and a check of size
    // alone would not notice.
    const size_t tail = whole.size() / 10;
    testfiles::writeBytes(files.zeroTail,
                          whole.substr(0, whole.size() - tail) + std::string(tail, '\0'));
    files.zeroedLast = (folder / "Z3.CHP").string();
    testfiles::writeBytes(files.zeroedLast,
                          whole.substr(0, lastSection) + std::string(5 * kRecord, '\0'));
    files.nearZero = (folder / "Z4.CHP").string();
    // In each record the 45 field bytes and six samples of 2 bytes stay, 57 in all; the other 1025
    // bytes, including the 13 after the wave, become zero.
    std::string nearZero = whole;
    for (size_t record = lastSection; record < whole.size(); record += kRecord)
        std::fill(nearZero.begin() + static_cast<long>(record + 45 + 2 * 6),
                  nearZero.begin() + static_cast<long>(record + kRecord), '\0');
    testfiles::writeBytes(files.nearZero, nearZero);

    testpile::PileSpec spec;
    spec.topDepth = 0.4f;
    spec.depthStep = 0.4f;
    spec.samples = 512;
    spec.seed = 104;
    // Both piles share seed and header and differ in the depth they are built to: 2.0 m gives
    // points down to 2.0 m, 1.2 m ends at the stated length.
    for (const auto& [name, measured] : {std::pair{"D4.CHT", 2.0f}, std::pair{"S4.CHT", 1.2f}}) {
        spec.pileLength = measured;
        auto pile = testpile::BuildPile(spec);
        pile->header.m_strPileNo = "P4";
        pile->header.m_strSerialNo = serial;
        pile->header.m_strDate = "2017-10-09";
        // Overwrites the length after building, so the points of D4 stay where they are and now
        // run below the pile's stated end.
        pile->header.m_fPileLength = 1.2f;
        const std::string path = (folder / name).string();
        testpile::WriteKeywordPile(*pile, path);
        (measured > 1.2f ? files.deep : files.shortTwin) = path;
    }
    return files;
}

}  // namespace uploadkit
