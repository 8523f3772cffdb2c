"""A small FTP server on 127.0.0.1 that answers the way odd servers do, for one scenario:

  greeting  a multi-line greeting (220-, 220-, 220 )
  user230   USER is answered with 230: logged in without PASS
  pasv      PASV is answered without parentheses around the address
  cut       the reply to MKD stops in the middle of its line and the connection closes

Prints "PORT <n>" once it listens; serves connections one after another until killed.
Commands it does not know are refused with 502.
"""
import socket
import sys
import threading


def serve(conn, scenario, root):
    files = root
    reader = conn.makefile("rb")

    def send(text):
        conn.sendall(text.encode())

    if scenario == "greeting":
        send("220-Welcome to the scripted server.\r\n220-Second line.\r\n220 Ready.\r\n")
    else:
        send("220 Ready.\r\n")
    data_listener = None
    while True:
        raw = reader.readline()
        if not raw:
            return
        line = raw.decode().rstrip("\r\n")
        verb, _, arg = line.partition(" ")
        verb = verb.upper()
        if verb == "USER":
            send("230 Logged in.\r\n" if scenario == "user230" else "331 Password please.\r\n")
        elif verb == "PASS":
            send("230 Logged in.\r\n")
        elif verb == "PWD":
            send('257 "/" is the current folder.\r\n')
        elif verb == "CWD":
            send("250 Done.\r\n")
        elif verb == "TYPE":
            send("200 Type set.\r\n")
        elif verb == "MKD":
            if scenario == "cut":
                send('257 "/new')
                conn.close()
                return
            send('257 "%s" created.\r\n' % arg)
        elif verb == "PASV":
            data_listener = socket.socket()
            data_listener.bind(("127.0.0.1", 0))
            data_listener.listen(1)
            port = data_listener.getsockname()[1]
            address = "127,0,0,1,%d,%d" % (port >> 8, port & 255)
            if scenario == "pasv":
                send("227 Entering Passive Mode 127,0,0,1,%d,%d\r\n" % (port >> 8, port & 255))
            else:
                send("227 Entering Passive Mode (%s).\r\n" % address)
        elif verb in ("LIST", "STOR") and data_listener:
            send("150 Opening data connection.\r\n")
            data, _ = data_listener.accept()
            if verb == "LIST":
                data.sendall(b"-rw-r--r-- 1 owner group 5 Jan 01 12:00 a.zip\r\n")
            else:
                with open(files + "/" + arg.rsplit("/", 1)[-1], "wb") as out:
                    while True:
                        chunk = data.recv(65536)
                        if not chunk:
                            break
                        out.write(chunk)
            data.close()
            data_listener.close()
            data_listener = None
            send("226 Transfer complete.\r\n")
        elif verb == "QUIT":
            send("221 Bye.\r\n")
            conn.close()
            return
        else:
            send("502 Not implemented.\r\n")


def main():
    scenario, root = sys.argv[1], sys.argv[2]
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(5)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, scenario, root), daemon=True).start()


if __name__ == "__main__":
    main()
