// SPDX-License-Identifier: GPL-3.0-or-later
// A minimal X session manager (XSMP over ICE) for the session-end tests: it listens, prints
// "SESSION_MANAGER=<address>" for the client to connect to, and then follows commands on its
// standard input:
//   save   asks the client to keep its data for a log-out (SaveYourself: both, shutdown, no
//          interaction)
//   die    ends the client (Die)
// and reports on standard output: "registered", "save-done", "closed".
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// State shared between the SMlib callbacks and the poll loop in main: at most one client is
// tracked, and a later connection overwrites these pointers.
SmsConn client = nullptr;
IceConn clientIce = nullptr;
bool closed = false;

// Every report is flushed at once because the test reads standard output through a pipe and waits
// for each line.
void say(const char *what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// SMlib hands over ownership of previousId, so it is freed; a fixed ID is used only when
// generating one fails, and the generated one is freed after the reply.
Status registerClient(SmsConn conn, SmPointer, char *previousId)
{
    std::free(previousId);
    char *id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id ? id : const_cast<char *>("quillmark-test-client"));
    std::free(id);
    say("registered");
    return 1;
}

// Interaction is granted straight away, with no other client to wait for.
void interactRequest(SmsConn conn, SmPointer, int)
{
    SmsInteract(conn);
}
void interactDone(SmsConn, SmPointer, Bool) {}
// Saves the client asks for itself are ignored; only the save command starts one.
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
// Phase 2 is granted at once because there are no other clients to wait for.
void saveYourselfPhase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}
void saveYourselfDone(SmsConn, SmPointer, Bool)
{
    say("save-done");
}
// The ICE connection is fetched before SmsCleanUp frees the SMS connection; shutdown negotiation
// is switched off so the close does not wait for the peer, and the cleared globals end the main
// loop.
void closeConnection(SmsConn conn, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    client = nullptr;
    clientIce = nullptr;
    closed = true;
    say("closed");
}
// Properties are not kept; each one and the array are freed because the callback owns them.
void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}
void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}
// Answers with an empty property list.
void getProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

// The connection is recorded before it registers, so commands can reach it already; the memset
// leaves every unset callback field null.
Status newClient(SmsConn conn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    client = conn;
    *mask = 0;
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
          | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
          | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
          | SmsGetPropertiesProcMask;
    // Returning 1 accepts the client.
    return 1;
}

// Every local client may connect: the test's own program.
Bool allowHost(char *)
{
    return True;
}

} // namespace

int main()
{
    char error[256] = {};
    if (!SmsInitialize("quillmark-test-sm", "1.0", newClient, nullptr, allowHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // Only the local (unix socket) address: no network listener is offered to the client.
    std::vector<IceListenObj> local;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], allowHost);
        char *id = IceGetListenConnectionString(listeners[i]);
        // Listeners whose address begins with "local/" are the unix-socket ones; the others are
        // left unused.
        if (id && std::strncmp(id, "local/", 6) == 0)
            local.push_back(listeners[i]);
        std::free(id);
    }
    if (local.empty()) {
        std::fprintf(stderr, "no local listener\n");
        return 1;
    }
    // This joins the local listeners' addresses into the single list that SESSION_MANAGER takes.
    char *ids = IceComposeNetworkIdList(int(local.size()), local.data());
    std::printf("SESSION_MANAGER=%s\n", ids);
    std::fflush(stdout);
    std::free(ids);

    std::string input;
    while (!closed) {
        // The set is rebuilt on each round because the client connection comes and goes; standard
        // input sits at index 0, listener i at i + 1 and the client last, and the checks below
        // rely on that order.
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (IceListenObj l : local)
            fds.push_back({IceGetListenConnectionNumber(l), POLLIN, 0});
        if (clientIce)
            fds.push_back({IceConnectionNumber(clientIce), POLLIN, 0});
        if (poll(fds.data(), fds.size(), 60000) <= 0)
            return 2; // nothing happened for a minute: the test is gone
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            // End of input or a read error ends the helper with status 0.
            if (n <= 0)
                return 0;
            input.append(buffer, size_t(n));
            // Only complete lines are run; a partial line stays in input until its newline
            // arrives.
            for (std::size_t eol; (eol = input.find('\n')) != std::string::npos;) {
                const std::string command = input.substr(0, eol);
                input.erase(0, eol + 1);
                // Commands that arrive before a client has connected are dropped.
                if (!client)
                    continue;
                // Save type both, shutdown true, no interaction, not fast: the request of a
                // log-out.
                if (command == "save")
                    SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
                else if (command == "die")
                    SmsDie(client);
                // The message is flushed now because the loop next sleeps in poll and would not
                // send it otherwise.
                IceFlush(SmsGetIceConnection(client));
            }
        }
        for (std::size_t i = 0; i < local.size(); ++i) {
            if (!(fds[i + 1].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            IceConn conn = IceAcceptConnection(local[i], &status);
            if (!conn || status != IceAcceptSuccess)
                continue;
            // Finish the connection set-up before anything else.
            IceConnectStatus state;
            // Messages are processed until the setup is accepted or refused; only an accepted
            // connection is kept as the client.
            while ((state = IceConnectionStatus(conn)) == IceConnectPending)
                IceProcessMessages(conn, nullptr, nullptr);
            if (state == IceConnectAccepted)
                clientIce = conn;
            else
                IceCloseConnection(conn);
        }
        // The size check makes sure the last entry is the client's descriptor and not a
        // listener's.
        if (clientIce && fds.size() > local.size() + 1 && (fds.back().revents & (POLLIN | POLLHUP))) {
            // An I/O error means the client went away without closing through XSMP, so the same
            // cleanup as closeConnection runs here.
            if (IceProcessMessages(clientIce, nullptr, nullptr) == IceProcessMessagesIOError) {
                if (client)
                    SmsCleanUp(client);
                IceSetShutdownNegotiation(clientIce, False);
                IceCloseConnection(clientIce);
                clientIce = nullptr;
                client = nullptr;
                say("closed");
                closed = true;
            }
        }
    }
    return 0;
}
