// tether: runs a command so that it, and everything it starts, ends with its owner, however the
// owner ends (SIGKILL included). The one way this project's tests and scripts start anything that
// runs beside them (servers, compositors, window managers, the viewer, browsers, Wine).
//
//   tether [--owner PID] [--pid-file FILE] [--status-file FILE] [--grace SECONDS] [--check SECONDS]
//          [--] COMMAND...
//   tether [--owner PID] [--grace SECONDS] --adopt PID
//
// How: tether stays as the command's parent and supervises it.
//  - The owner is tether's parent: tether asks the kernel for a signal when its parent dies
//    (PR_SET_PDEATHSIG), which comes even when the parent is SIGKILLed. With --owner PID the owner
//    is that process instead (watched through a pidfd), for a server that outlives the shell that
//    started it but not, say, the ctest run.
//  - tether is a child subreaper (PR_SET_CHILD_SUBREAPER): whatever the command starts and leaves
//    behind (a daemon that forked away, a viewer whose shell ended) is re-parented to tether and
//    not to init, so the whole tree stays below it and is found by walking /proc's parent links.
//  - The command itself gets SIGKILL should tether die (PR_SET_PDEATHSIG in the child), the one
//    way tether can end without cleaning up.
// When the owner goes, tether sends SIGTERM to the command and every descendant, waits --grace
// seconds (2 by default) and sends SIGKILL to whatever is left. When the command ends by itself,
// tether ends what it left behind the same way and exits with the command's status (128+N for
// signal N). TERM, INT, HUP, QUIT, USR1 and USR2 sent to tether are passed on to the command
// (except a terminal's, which the command had already). --pid-file writes the command's PID (for
// callers who need the process itself: its windows, its /proc entry). --status-file writes how the
// command ended, "exit N" or "signal N", once it has: the one thing 128+N cannot tell apart.
//
// --adopt PID: no command; ties an existing process (a shell function run in the background, say)
// and what it has started to the owner. Exits when that process ends; when the owner goes first,
// ends it and its descendants as above. (Processes it leaves behind are not re-parented here.)
//
// --check SECONDS: for a whole run (script/test). When the command ends, descendants get SECONDS
// to end by themselves; any still running are then named on standard error, ended, and tether
// exits non-zero even if the command succeeded.
//
// Works as any user: no root, no namespaces. Linux only.
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif

static pid_t self;
static pid_t root;  // whose descendants are ended: this process, or the adopted one
static pid_t child = -1;
static int child_status = -1;  // wait status once the command has ended

static void usage(void) {
  fprintf(stderr, "usage: tether [--owner PID] [--pid-file FILE] [--status-file FILE] "
                  "[--grace SECONDS] [--check SECONDS] [--] COMMAND [ARGS...]\n"
                  "       tether [--owner PID] [--grace SECONDS] --adopt PID\n");
  exit(2);
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void pause_ms(int ms) {
  struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

// Reaps every child that has ended (the command and orphans handed to this subreaper).
static void reap(void) {
  int status;
  pid_t pid;
  while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
    if (pid == child) child_status = status;
  }
}

// Reads "ppid" and "state" of a process from /proc/PID/stat; false when it is gone.
static int read_stat(pid_t pid, pid_t *ppid, char *state, char *comm, size_t comm_size) {
  char path[64], buffer[1024];
  snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
  FILE *file = fopen(path, "re");
  if (!file) return 0;
  size_t length = fread(buffer, 1, sizeof buffer - 1, file);
  fclose(file);
  buffer[length] = '\0';
  char *open = strchr(buffer, '(');
  char *close = strrchr(buffer, ')');
  if (!open || !close || close[1] == '\0') return 0;
  if (comm) {
    size_t n = (size_t)(close - open - 1);
    if (n >= comm_size) n = comm_size - 1;
    memcpy(comm, open + 1, n);
    comm[n] = '\0';
  }
  int parent;
  if (sscanf(close + 2, "%c %d", state, &parent) != 2) return 0;
  *ppid = parent;
  return 1;
}

// The live (not zombie) descendants of `root` (and, when adopted, `root` itself), into `out` (at most `max`); their count.
static size_t descendants(pid_t *out, size_t max) {
  enum { LIMIT = 65536 };
  static pid_t pids[LIMIT], parents[LIMIT];
  static char states[LIMIT];
  size_t count = 0;
  DIR *proc = opendir("/proc");
  if (!proc) return 0;
  struct dirent *entry;
  while ((entry = readdir(proc)) && count < LIMIT) {
    char *end;
    long pid = strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0) continue;
    if (read_stat((pid_t)pid, &parents[count], &states[count], NULL, 0)) pids[count++] = (pid_t)pid;
  }
  closedir(proc);
  // Breadth first from this process: a list that grows while it is walked.
  size_t found = 0;
  static pid_t tree[LIMIT];
  size_t tree_size = 0;
  tree[tree_size++] = root;
  if (root != self && found < max && kill(root, 0) == 0) out[found++] = root;
  for (size_t next = 0; next < tree_size; next++) {
    for (size_t i = 0; i < count; i++) {
      if (parents[i] != tree[next] || tree_size >= LIMIT) continue;
      tree[tree_size++] = pids[i];
      if (states[i] != 'Z' && found < max) out[found++] = pids[i];
    }
  }
  return found;
}

// Ends every descendant: `first` to each (once), then SIGKILL after the grace period; returns
// once none is left. Every process signalled stays on the list until it is gone: one whose parent
// ended first no longer hangs below an adopted process.
static void end_all(int first, double grace) {
  enum { MAX = 4096 };
  static pid_t signalled[MAX];
  size_t signalled_count = 0;
  pid_t list[MAX];
  double deadline = now() + grace;
  for (;;) {
    reap();
    int late = now() >= deadline;
    size_t n = descendants(list, MAX);
    for (size_t i = 0; i < n; i++) {
      size_t j = 0;
      while (j < signalled_count && signalled[j] != list[i]) j++;
      if (j < signalled_count) continue;
      kill(list[i], first);
      if (signalled_count < MAX) signalled[signalled_count++] = list[i];
    }
    size_t alive = 0;
    for (size_t j = 0; j < signalled_count; j++) {
      char state = 0;
      pid_t ppid;
      if (!read_stat(signalled[j], &ppid, &state, NULL, 0) || state == 'Z') continue;
      alive++;
      if (late) kill(signalled[j], SIGKILL);
    }
    if (n == 0 && alive == 0) return;
    pause_ms(20);
  }
}

// Names each live descendant on standard error; their count.
static size_t report_left(const char *command) {
  enum { MAX = 4096 };
  pid_t list[MAX];
  size_t n = descendants(list, MAX);
  for (size_t i = 0; i < n; i++) {
    char comm[64] = "?", state;
    pid_t ppid;
    read_stat(list[i], &ppid, &state, comm, sizeof comm);
    char path[64], line[300] = "";
    snprintf(path, sizeof path, "/proc/%d/cmdline", (int)list[i]);
    FILE *file = fopen(path, "re");
    if (file) {
      size_t length = fread(line, 1, sizeof line - 1, file);
      fclose(file);
      for (size_t k = 0; k + 1 < length; k++)
        if (line[k] == '\0') line[k] = ' ';
      line[length] = '\0';
    }
    fprintf(stderr, "tether: still running after %s ended: PID %d (%s) %s\n", command,
            (int)list[i], comm, line);
  }
  return n;
}

static int exit_code(int status) {
  if (status < 0) return 1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// The command's end, for --status-file: written whole under another name, then renamed.
static void write_status(const char *path) {
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.%d", path, (int)self);
  FILE *file = fopen(temporary, "we");
  int kind_signal = WIFSIGNALED(child_status);
  int value = kind_signal ? WTERMSIG(child_status) : WEXITSTATUS(child_status);
  if (!file || fprintf(file, "%s %d\n", kind_signal ? "signal" : "exit", value) < 0 ||
      fclose(file) != 0 || rename(temporary, path) != 0) {
    perror("tether: --status-file");
  }
}

int main(int argc, char **argv) {
  pid_t owner = 0, adopted = 0;
  const char *pid_file = NULL;
  const char *status_file = NULL;
  double grace = 2.0, check = -1.0;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; i++) {
    if (strcmp(argv[i], "--") == 0) {
      i++;
      break;
    }
    if (i + 1 >= argc) usage();
    if (strcmp(argv[i], "--owner") == 0) {
      owner = (pid_t)atoi(argv[++i]);
      if (owner <= 0) usage();
    } else if (strcmp(argv[i], "--adopt") == 0) {
      adopted = (pid_t)atoi(argv[++i]);
      if (adopted <= 0) usage();
    } else if (strcmp(argv[i], "--pid-file") == 0) {
      pid_file = argv[++i];
    } else if (strcmp(argv[i], "--status-file") == 0) {
      status_file = argv[++i];
    } else if (strcmp(argv[i], "--grace") == 0) {
      grace = atof(argv[++i]);
    } else if (strcmp(argv[i], "--check") == 0) {
      check = atof(argv[++i]);
    } else {
      usage();
    }
  }
  if ((i >= argc) == !adopted) usage();
  char **command = argv + i;
  self = getpid();
  root = self;

  // The signal that says the owner is gone: one nobody sends by hand.
  const int owner_gone = SIGRTMIN + 1;
  sigset_t handled;
  sigemptyset(&handled);
  int passed_on[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};
  for (size_t k = 0; k < sizeof passed_on / sizeof *passed_on; k++) sigaddset(&handled, passed_on[k]);
  sigaddset(&handled, SIGCHLD);
  sigaddset(&handled, owner_gone);
  sigset_t original;
  sigprocmask(SIG_BLOCK, &handled, &original);
  // Signals reach this process through the signalfd below; an ignored SIGCHLD (inherited) would
  // hide the command's end. The command gets the dispositions tether was given.
  struct sigaction inherited_chld;
  struct sigaction default_action;
  memset(&default_action, 0, sizeof default_action);
  default_action.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &default_action, &inherited_chld);

  int owner_fd = -1;
  if (owner > 0) {
    owner_fd = (int)syscall(SYS_pidfd_open, owner, 0);
    if (owner_fd < 0 && errno != ENOSYS) {
      fprintf(stderr, "tether: owner %d is not running\n", (int)owner);
      return 1;
    }
  } else {
    // The parent is the owner. Asked after reading it, then checked again: a parent that died in
    // between has handed this process to another, and the signal would never come.
    pid_t parent = getppid();
    if (prctl(PR_SET_PDEATHSIG, owner_gone) != 0 || parent == 1 || getppid() != parent) {
      fprintf(stderr, "tether: the owner has already gone\n");
      return 1;
    }
  }
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    perror("tether: PR_SET_CHILD_SUBREAPER");
    return 1;
  }
  int signals = signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signals < 0) {
    perror("tether: signalfd");
    return 1;
  }

  if (adopted) {
    int adopted_fd = (int)syscall(SYS_pidfd_open, adopted, 0);
    if (adopted_fd < 0 && errno != ENOSYS) return 0;  // already gone
    root = adopted;
    for (;;) {
      struct pollfd fds[3] = {{signals, POLLIN, 0}, {adopted_fd, POLLIN, 0}, {owner_fd, POLLIN, 0}};
      poll(fds, 3, (adopted_fd < 0 || (owner > 0 && owner_fd < 0)) ? 200 : -1);
      if ((adopted_fd >= 0 && (fds[1].revents & POLLIN)) ||
          (adopted_fd < 0 && kill(adopted, 0) != 0 && errno == ESRCH))
        return 0;
      int gone = owner > 0 && ((owner_fd >= 0 && (fds[2].revents & POLLIN)) ||
                               (owner_fd < 0 && kill(owner, 0) != 0 && errno == ESRCH));
      struct signalfd_siginfo info;
      while (read(signals, &info, sizeof info) == (ssize_t)sizeof info) {
        if ((int)info.ssi_signo == SIGCHLD) continue;
        gone = 1;  // the owner's end, or a stop sent to this tether: the same
      }
      if (gone) {
        end_all(SIGTERM, grace);
        return 0;
      }
    }
  }

  child = fork();
  if (child < 0) {
    perror("tether: fork");
    return 1;
  }
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != self) _exit(1);
    sigaction(SIGCHLD, &inherited_chld, NULL);
    sigprocmask(SIG_SETMASK, &original, NULL);
    execvp(command[0], command);
    fprintf(stderr, "tether: cannot run %s: %s\n", command[0], strerror(errno));
    _exit(127);
  }
  if (pid_file) {
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.%d", pid_file, (int)self);
    FILE *file = fopen(temporary, "we");
    if (!file || fprintf(file, "%d\n", (int)child) < 0 || fclose(file) != 0 ||
        rename(temporary, pid_file) != 0) {
      perror("tether: --pid-file");
    }
  }

  int stopping = 0;  // the owner has gone: everything ends
  while (child_status < 0) {
    struct pollfd fds[2] = {{signals, POLLIN, 0}, {owner_fd, POLLIN, 0}};
    int nfds = owner_fd >= 0 ? 2 : 1;
    int timeout = (owner > 0 && owner_fd < 0) ? 200 : -1;  // no pidfd (before Linux 5.3): poll
    int ready = poll(fds, (nfds_t)nfds, timeout);
    if (ready < 0 && errno != EINTR) break;
    if (owner > 0 && ((owner_fd >= 0 && (fds[1].revents & POLLIN)) ||
                      (owner_fd < 0 && kill(owner, 0) != 0 && errno == ESRCH))) {
      stopping = 1;
      break;
    }
    if (!(fds[0].revents & POLLIN)) continue;
    struct signalfd_siginfo info;
    while (read(signals, &info, sizeof info) == (ssize_t)sizeof info) {
      int signal_number = (int)info.ssi_signo;
      if (signal_number == SIGCHLD) {
        reap();
      } else if (signal_number == owner_gone) {
        stopping = 1;
      } else if (info.ssi_code != SI_KERNEL) {
        // A terminal's signal (SI_KERNEL) reached the whole process group, the command too.
        kill(child, signal_number);
      }
    }
    if (stopping) break;
  }

  if (stopping) {
    end_all(SIGTERM, grace);
    return exit_code(child_status);
  }
  int code = exit_code(child_status);
  if (status_file) write_status(status_file);
  if (check >= 0) {
    enum { MAX = 16 };
    pid_t list[MAX];
    double deadline = now() + check;
    while (descendants(list, MAX) > 0 && now() < deadline) {
      pause_ms(50);
      reap();
    }
    if (report_left(command[0]) > 0 && code == 0) code = 1;
  }
  end_all(SIGTERM, grace);
  return code;
}
