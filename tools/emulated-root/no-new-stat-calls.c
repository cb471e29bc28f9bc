/* Runs a command (proot) with statx, faccessat2 and openat2 failing with ENOSYS.
 *
 * proot translates the paths of the system calls it knows; these three newer
 * ones pass through untranslated, so qemu and glibc inside an emulated root
 * would look at the host's files instead of the root's (gcc cannot find cc1,
 * cmake cannot find CMakeLists.txt, `[ -x ]` answers for the host). Failing
 * them with ENOSYS makes glibc and qemu fall back to fstatat, faccessat and
 * openat, which proot does translate. The filter is inherited across exec and
 * fork, so it covers proot, qemu and every program in the root.
 *
 * mount and umount2 answer success and do nothing. proot passes them to the
 * kernel as they are, and run by root, debootstrap's second stage would unmount
 * the host's own /dev/pts through the bound /dev (and try /proc and /sys); the
 * root sees the host's /dev, /proc and /sys through proot's binds instead.
 *
 * Built by scripts/emulated-arm with the machine's own cc; x86_64 hosts only. */
#define _GNU_SOURCE
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

#ifndef __x86_64__
#error "the system call numbers below are x86_64's"
#endif

enum { SYS_MOUNT = 165, SYS_UMOUNT2 = 166, SYS_STATX = 332, SYS_OPENAT2 = 437, SYS_FACCESSAT2 = 439 };

#define LOAD(field) BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, field))
#define FAIL_IF(nr) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (nr), 0, 1), \
                    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA))
/* An errno of 0 makes the call return 0 without running. */
#define SKIP_IF(nr) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (nr), 0, 1), \
                    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 0)

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    struct sock_filter program[] = {
        /* A 32-bit call made through int 0x80 has other numbers: let it pass. */
        LOAD(arch),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        LOAD(nr),
        FAIL_IF(SYS_STATX),
        FAIL_IF(SYS_FACCESSAT2),
        FAIL_IF(SYS_OPENAT2),
        SKIP_IF(SYS_MOUNT),
        SKIP_IF(SYS_UMOUNT2),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog filter = {
        .len = (unsigned short)(sizeof program / sizeof program[0]),
        .filter = program,
    };
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        fprintf(stderr, "%s: cannot install the filter: %s\n", argv[0], strerror(errno));
        return 1;
    }
    execvp(argv[1], argv + 1);
    fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[1], strerror(errno));
    return 127;
}
