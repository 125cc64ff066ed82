#pragma once
// The python configuration server of tests/data, on 127.0.0.1 and a free port, for tests that
// need a real HTTP answer.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

namespace testsupport {

class ConfigServer {
public:
    /// Serves `document` (a file path) under "/good/"; see config_server.py for the other paths.
    bool Start(std::string document = MINTLINE_TEST_DATA "/remote_config_good.json") {
        if (access("/usr/bin/python3", X_OK) != 0) return false;
        int out[2];
        if (pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string script = MINTLINE_TEST_DATA "/config_server.py";
        char* argv[] = {const_cast<char*>("python3"), script.data(), document.data(), nullptr};
        int rc = posix_spawn(&_pid, "/usr/bin/python3", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            return false;
        }
        FILE* f = fdopen(out[0], "r");
        if (!f || fscanf(f, "%d", &_port) != 1) _port = 0;
        if (f) fclose(f);
        return _port > 0;
    }
    /// Takes the server down: nothing answers on its port any more.
    void Stop() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
        _pid = -1;
    }
    ~ConfigServer() { Stop(); }
    std::string Prefix(const std::string& kind) const {
        return "http://127.0.0.1:" + std::to_string(_port) + "/" + kind;
    }

private:
    pid_t _pid = -1;
    int _port = 0;
};

}  // namespace testsupport
