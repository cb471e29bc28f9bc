// A qemu-user TCG plug-in that counts the guest instructions a program runs:
// every translated block adds its instruction count to a counter each time it
// runs, inline, so the count is exact and repeatable and costs qemu little.
// At exit it prints "instructions N" (shown with -d plugin).
//
//   qemu-aarch64 -plugin ./libinstruction-count.so -d plugin PROGRAM ...
//   qemu-arm -plugin ./libinstruction-count.so,blocks=FILE -d plugin PROGRAM ...
//
// With blocks=FILE it also writes one line per translated block to FILE,
// "ADDRESS INSTRUCTIONS EXECUTIONS" (address in hex), to attribute the count
// to the code it was spent in.
//
// Built for the machine that runs qemu, not for the guest. The plug-in
// interface (version 1, qemu 7.2) is declared here: the few functions it uses
// are resolved from the qemu binary when it loads the plug-in.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

extern "C" {

struct qemu_plugin_tb;

using qemu_plugin_id_t = std::uint64_t;
using TranslationCallback = void (*)(qemu_plugin_id_t, qemu_plugin_tb*);
using ExitCallback = void (*)(qemu_plugin_id_t, void*);

// Provided by qemu.
void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, TranslationCallback cb);
std::size_t qemu_plugin_tb_n_insns(const qemu_plugin_tb* tb);
std::uint64_t qemu_plugin_tb_vaddr(const qemu_plugin_tb* tb);
void qemu_plugin_register_vcpu_tb_exec_inline(qemu_plugin_tb* tb, int op, void* ptr, std::uint64_t imm);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, ExitCallback cb, void* data);
void qemu_plugin_outs(const char* text);

// Looked up by qemu.
__attribute__((visibility("default"))) extern const int qemu_plugin_version;
__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id, const void* info, int argc,
                                                              char** argv);
}

namespace {

constexpr int kInlineAdd = 0;  // QEMU_PLUGIN_INLINE_ADD_U64

// Guest instructions executed, summed over every block.
std::uint64_t total = 0;

// Per block, when asked for: how often it ran, keyed by its address and
// length (a block may be translated again with another length). std::map
// nodes never move, so qemu may keep pointers to the counters.
bool perBlock = false;
std::string blocksPath;
std::map<std::pair<std::uint64_t, std::size_t>, std::uint64_t> executions;
std::mutex executionsLock;

void translated(qemu_plugin_id_t, qemu_plugin_tb* tb)
{
    const std::size_t instructions = qemu_plugin_tb_n_insns(tb);
    qemu_plugin_register_vcpu_tb_exec_inline(tb, kInlineAdd, &total, instructions);
    if (perBlock) {
        std::lock_guard<std::mutex> hold(executionsLock);
        std::uint64_t& counter = executions[{qemu_plugin_tb_vaddr(tb), instructions}];
        qemu_plugin_register_vcpu_tb_exec_inline(tb, kInlineAdd, &counter, 1);
    }
}

void exiting(qemu_plugin_id_t, void*)
{
    char line[64];
    std::snprintf(line, sizeof line, "instructions %" PRIu64 "\n", total);
    qemu_plugin_outs(line);
    if (!perBlock)
        return;
    std::FILE* file = std::fopen(blocksPath.c_str(), "w");
    if (!file) {
        qemu_plugin_outs("instruction-count: cannot write the blocks file\n");
        return;
    }
    for (const auto& [block, count] : executions)
        if (count != 0)
            std::fprintf(file, "%" PRIx64 " %zu %" PRIu64 "\n", block.first, block.second, count);
    std::fclose(file);
}

}  // namespace

extern "C" {

const int qemu_plugin_version = 1;

int qemu_plugin_install(qemu_plugin_id_t id, const void*, int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strncmp(option, "blocks=", 7) == 0 && option[7] != '\0') {
            perBlock = true;
            blocksPath = option + 7;
        } else {
            qemu_plugin_outs("instruction-count: unknown option (expected blocks=FILE)\n");
            return 1;
        }
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
    qemu_plugin_register_atexit_cb(id, exiting, nullptr);
    return 0;
}
}
