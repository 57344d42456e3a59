#pragma once
// Work run in a child process of the test, standing for another run of the
// program sharing its folders: one still going (the work holds what it
// made until it is killed), one killed midway, or one in a process-id space
// of its own (a sandbox, a container sharing /tmp), where it is process 1
// and the test's process ids name nothing.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testpile {

enum class PidSpace { Shared, OwnAsFirst };

namespace detail {
// The write end of the pipe the child tells the test through.
inline int g_childTold = -1;
}  // namespace detail

// Called by the work in the child: tells the test that it holds what it
// made, then waits to be killed.
[[noreturn]] inline void HoldHere() {
    const char held = 'h';
    (void)!::write(detail::g_childTold, &held, 1);
    for (;;) ::pause();
}

class ChildRun {
public:
    // Starts `work` in a child that ends with its result, unless it holds
    // (HoldHere). With PidSpace::OwnAsFirst the work runs as process 1 of a
    // process-id space of its own; Started() is false where the system
    // refuses one (it takes the superuser).
    explicit ChildRun(const std::function<int()>& work, PidSpace space = PidSpace::Shared) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pipeEnds[0]);
            detail::g_childTold = pipeEnds[1];
            if (space == PidSpace::Shared) ::_exit(work());
            // The space's first process is the next child; its id here is told
            // first: the work, which tells through the same pipe, starts after.
            if (::unshare(CLONE_NEWPID) != 0) ::_exit(kNoPidSpace);
            int toldFirst[2];
            if (::pipe(toldFirst) != 0) ::_exit(kNoPidSpace);
            const pid_t first = ::fork();
            if (first == 0) {
                ::close(toldFirst[1]);
                char go = 0;
                (void)!::read(toldFirst[0], &go, 1);
                ::_exit(work());
            }
            (void)!::write(pipeEnds[1], &first, sizeof first);
            ::close(toldFirst[1]);  // the work may start
            int status = 0;
            ::waitpid(first, &status, 0);
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : kKilled);
        }
        ::close(pipeEnds[1]);
        m_told = pipeEnds[0];
        m_work = m_pid;
        if (m_pid > 0 && space == PidSpace::OwnAsFirst &&
            ::read(m_told, &m_work, sizeof m_work) != static_cast<ssize_t>(sizeof m_work)) {
            Wait();
            m_work = -1;
        }
    }
    ~ChildRun() {
        Kill();
        if (m_told >= 0) ::close(m_told);
    }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    // The work runs (or ran: until Wait or Kill).
    bool Started() const { return m_work > 0; }
    // The id of the process running the work, as the test sees it.
    pid_t Pid() const { return m_work; }
    // Waits until the work holds (HoldHere); false when it ended first.
    bool WaitUntilHeld() {
        char held = 0;
        return Started() && ::read(m_told, &held, 1) == 1;
    }
    // Kills the work at once (SIGKILL) and waits for it to end.
    void Kill() {
        if (m_work > 0) ::kill(m_work, SIGKILL);
        Wait();
    }
    // Waits for the work to end: its result, or -1 when it was killed.
    int Wait() {
        if (m_pid <= 0) return m_result;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // Its ids may be another process's from now on.
        m_pid = m_work = -1;
        m_result = WIFEXITED(status) && WEXITSTATUS(status) != kKilled ? WEXITSTATUS(status) : -1;
        return m_result;
    }

private:
    static constexpr int kNoPidSpace = 125;
    static constexpr int kKilled = 126;

    pid_t m_pid = -1;   // the child
    pid_t m_work = -1;  // the process running the work, as the test sees it
    int m_told = -1;    // the read end of the child's pipe
    int m_result = -1;
};

}  // namespace testpile
