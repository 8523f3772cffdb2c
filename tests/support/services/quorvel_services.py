#!/usr/bin/python3
"""Local stand-in for the recorder's web services, for tests and the demo.

Serves the user service, the file service, the log service and the public-address lookup on
127.0.0.1, over HTTP and (given a certificate) HTTPS, both ports answering every path. Python
standard library only.

Everything a test steers or checks lives in the state folder:
  seed.json       users, projects and vendor codes (optional; built-in data otherwise)
  faults.json     faults to inject, read on every request (see Fault below)
  requests.jsonl  one line per request: method, path, headers in order, body
  logs/           one file per accepted action-log record, numbered in arrival order; a record
                  whose X-Quorvel-Record header names one stored before is answered, not stored
  logs/ids        the X-Quorvel-Record names stored, one a line
  connections     the number of connections accepted so far

Prints "READY http=<port> https=<port>" once both ports listen.
"""

import argparse
import http.server
import json
import os
import socket
import ssl
import threading
import time
import urllib.parse

DEFAULT_SEED = {
    "accounts": [
        {"username": "speaker1", "password": "pw1",
         "users": [{"id": 1001, "name": "张三", "idcard_no": "110101199001011234"}]},
        {"username": "monitor1", "password": "pw2",
         "users": [{"id": 2001, "name": "Monitor One", "idcard_no": "M-1"}]},
        {"username": "family", "password": "pw3",
         "users": [{"id": 3001, "name": "李四", "idcard_no": "A"},
                   {"id": 3002, "name": "王五", "idcard_no": "B"}]},
        {"username": "nobody", "password": "pw4", "users": []},
    ],
    "projects": {
        "1001": [{"project_no": "P001", "status": 1}, {"project_no": "P002", "status": 0}],
        "2001": [{"project_no": "P001", "status": 1}, {"project_no": "P003", "status": 2}],
        "3001": [{"project_no": "P001", "status": 0}],
    },
    "codes": {"1001:P001": "0012"},
    "vendors": {
        "VENDOR1": [
            {"fileName": "prmt0012A.txt",
             "content": "0012A001;x;y;请朗读：;打开空调\n0012A002;x;y;请朗读：;关闭车窗\n"
                        "0012A003;x;y;请朗读：;打开天窗"},
            {"fileName": "setting.json",
             "content": "{\"samplerate\":\"16000\",\"headsilence\":\"300\",\"tailsilence\":\"400\","
                        "\"bit_rate\":\"24\",\"channels\":\"2\",\"snr\":\"12.5\",\"x\":\"\"}"},
        ],
        "V 中": [{"fileName": "prmt0777A.txt", "content": "0777A001\t打开天窗"}],
    },
}


class State:
    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.logs = os.path.join(folder, "logs")
        os.makedirs(self.logs, exist_ok=True)
        seed_path = os.path.join(folder, "seed.json")
        if os.path.exists(seed_path):
            with open(seed_path, encoding="utf-8") as f:
                self.seed = json.load(f)
        else:
            self.seed = json.loads(json.dumps(DEFAULT_SEED))
        self.connections = 0
        self.ids_path = os.path.join(self.logs, "ids")
        self.log_ids = set()
        if os.path.exists(self.ids_path):
            with open(self.ids_path, encoding="utf-8") as f:
                self.log_ids = set(f.read().split())
        self.log_count = len([n for n in os.listdir(self.logs) if n.endswith(".json")])

    def count_connection(self):
        with self.lock:
            self.connections += 1
            self._write("connections", str(self.connections))

    def _write(self, name, text):
        tmp = os.path.join(self.folder, name + ".tmp")
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(tmp, os.path.join(self.folder, name))

    def record_request(self, method, path, headers, body):
        line = json.dumps({"method": method, "path": path, "headers": headers,
                           "body": body.decode("utf-8", "replace"), "length": len(body)},
                          ensure_ascii=False)
        with self.lock:
            with open(os.path.join(self.folder, "requests.jsonl"), "a", encoding="utf-8") as f:
                f.write(line + "\n")

    def take_fault(self, path, body):
        """The first fault that matches the request, used up by one when it has a count.

        A fault is {"path": prefix of the request path, "match": text the body must contain
        (optional), "kind": "status" | "html" | "slow" | "close" | "big" | "lost" (handled, then
        the connection closes before the reply), "status": N,
        "seconds": S, "times": N (optional; without it the fault stays)}."""
        with self.lock:
            fault_path = os.path.join(self.folder, "faults.json")
            try:
                with open(fault_path, encoding="utf-8") as f:
                    faults = json.load(f)
            except (OSError, ValueError):
                return None
            text = body.decode("utf-8", "replace")
            for i, fault in enumerate(faults):
                if not path.startswith(fault.get("path", "")):
                    continue
                if fault.get("match") and fault["match"] not in text:
                    continue
                if "times" in fault:
                    fault["times"] -= 1
                    if fault["times"] <= 0:
                        del faults[i]
                    self._write("faults.json", json.dumps(faults))
                return fault
            return None

    def store_log(self, body, record_id):
        """Stores the record unless its id was stored before; False for a repeat."""
        with self.lock:
            if record_id and record_id in self.log_ids:
                return False
            self.log_count += 1
            name = os.path.join(self.logs, "%06d.json" % self.log_count)
            with open(name + ".tmp", "wb") as f:
                f.write(body)
            os.replace(name + ".tmp", name)
            if record_id:
                self.log_ids.add(record_id)
                with open(self.ids_path, "a", encoding="utf-8") as f:
                    f.write(record_id + "\n")
            return True


def users_of(seed, username, password):
    for account in seed["accounts"]:
        if account["username"] == username and account["password"] == password:
            return account["users"]
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "QuorvelServices/1"
    # Header and body go out in two writes: without this the body waits for a delayed ACK.
    disable_nagle_algorithm = True

    def setup(self):
        super().setup()
        self.server.state.count_connection()

    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="application/json; charset=utf-8"):
        if getattr(self, "lose_reply", False):
            self.lose_reply = False
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        data = body if isinstance(body, bytes) else body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def reply_json(self, value, status=200):
        self.reply(status, json.dumps(value, ensure_ascii=False, separators=(",", ":")))

    def do_GET(self):
        self.handle_request(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.handle_request(self.rfile.read(length))

    def handle_request(self, body):
        state = self.server.state
        state.record_request(self.command, self.path, list(self.headers.items()), body)
        fault = state.take_fault(self.path, body)
        if fault and not self.apply_fault(fault):
            return
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        try:
            request = json.loads(body) if body else {}
        except ValueError:
            request = None
        route = ROUTES.get((self.command, url.path))
        if route is None:
            self.reply(404, "<html><body>Not Found</body></html>", "text/html")
        elif request is None or not isinstance(request, dict):
            self.reply(400, "<html><body>Bad Request</body></html>", "text/html")
        else:
            route(self, state, request, query, body)

    def apply_fault(self, fault):
        """Answers for the fault; True when the normal answer follows (a slow reply)."""
        kind = fault.get("kind")
        if kind == "status":
            self.reply_json({"code": fault.get("status", 500), "msg": "injected"},
                            fault.get("status", 500))
        elif kind == "html":
            self.reply(200, "<html><body><h1>Maintenance</h1></body></html>", "text/html")
        elif kind == "slow":
            time.sleep(fault.get("seconds", 2))
            return True
        elif kind == "lost":
            self.lose_reply = True
            return True
        elif kind == "close":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b'{"data":{"users":[')
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
        elif kind == "big":
            names = [{"id": 9000 + i, "name": "用户%04d" % i, "idcard_no": "X" * 40}
                     for i in range(200)]
            self.reply_json({"data": {"users": names}})
        elif kind == "body":
            self.reply(fault.get("status", 200), fault.get("body", ""),
                       fault.get("contentType", "application/json"))
        return False

    def login(self, state, request, query, body):
        users = users_of(state.seed, request.get("username"), request.get("password"))
        if users is None:
            self.reply_json({"code": 401, "msg": "wrong user name or password"}, 401)
        else:
            self.reply_json({"code": 200, "data": {"users": users}})

    def projects(self, state, request, query, body):
        self.reply_json({"code": 200, "data": state.seed["projects"].get(str(request.get("uid")), [])})

    def contents(self, state, request, query, body):
        key = "%s:%s" % (request.get("uid"), request.get("project_no"))
        code = state.seed["codes"].get(key)
        self.reply_json({"code": 200, "data": [{"record_no": code}] if code else []})

    def push(self, state, request, query, body):
        key = "%s:%s" % (request.get("uid"), request.get("project_no"))
        state.seed["codes"][key] = request.get("record_no", "")
        self.reply_json({"code": 200, "data": {"record_no": request.get("record_no", "")}})

    def remove(self, state, request, query, body):
        projects = state.seed["projects"].get(str(request.get("uid")), [])
        kept = [p for p in projects if p["project_no"] != request.get("proj_no")]
        if len(kept) == len(projects):
            self.reply_json({"code": 404, "msg": "not in project"})
            return
        state.seed["projects"][str(request.get("uid"))] = kept
        self.reply_json({"code": 200, "msg": "removed"})

    def check_project(self, state, request, query, body):
        files = state.seed["vendors"].get(urllib.parse.unquote(query.get("Code", "")))
        if files is None:
            self.reply_json({"result": False, "message": "unknown vendor code"})
        else:
            self.reply_json({"result": True, "data": {"files": files}})

    def unbind(self, state, request, query, body):
        key = "%s:%s" % (query.get("Uid"), query.get("ProjectNO"))
        if state.seed["codes"].pop(key, None) is None:
            self.reply_json({"result": False, "message": "nothing bound"})
        else:
            self.reply_json({"result": True, "message": "ok"})

    def write_log(self, state, request, query, body):
        logs = request.get("logs")
        if not isinstance(logs, list) or not logs or not isinstance(request.get("version"), str):
            self.reply(400, "<html><body>Bad record</body></html>", "text/html")
            return
        state.store_log(body, self.headers.get("X-Quorvel-Record", "").strip())
        self.reply(200, "OK", "text/plain")

    def address(self, state, request, query, body):
        self.reply(200, self.client_address[0], "text/plain")


ROUTES = {
    ("POST", "/api/auth/login"): Handler.login,
    ("POST", "/api/user/projectinfo"): Handler.projects,
    ("POST", "/api/user/project/contents"): Handler.contents,
    ("POST", "/api/user/project/content/push"): Handler.push,
    ("POST", "/api/user/project/remove"): Handler.remove,
    ("POST", "/api/AsrFile/CheckProjectInfo"): Handler.check_project,
    ("POST", "/api/AsrFile/UnbindSpeakerCode"): Handler.unbind,
    ("POST", "/api/Logger/WriteLog"): Handler.write_log,
    ("GET", "/ip"): Handler.address,
}


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64

    def __init__(self, port, state, context=None):
        super().__init__(("127.0.0.1", port), Handler)
        self.state = state
        self.context = context

    def get_request(self):
        sock, address = super().get_request()
        if self.context is not None:
            sock = self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, address

    def handle_error(self, request, client_address):
        pass  # a client that went away, or a refused handshake


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--state", required=True, help="state folder")
    parser.add_argument("--http-port", type=int, default=0)
    parser.add_argument("--https-port", type=int, default=0)
    parser.add_argument("--cert", help="server certificate (PEM); HTTPS is off without it")
    parser.add_argument("--key", help="server key (PEM)")
    args = parser.parse_args()

    os.makedirs(args.state, exist_ok=True)
    state = State(args.state)
    servers = [Server(args.http_port, state)]
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        servers.append(Server(args.https_port, state, context))
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    https = servers[1].server_address[1] if len(servers) > 1 else 0
    print("READY http=%d https=%d" % (servers[0].server_address[1], https), flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
