"""The loopback server's Twitter OAuth and REST stub (routes under /twitter/).

Set up first with POST /twitter/control/setup, a JSON body:
  {"consumer_key": K, "consumer_secret": S, "access": [[TOKEN, SECRET], ...]}
(access tokens known from the start, as a stored sign-in would hold). Every other route but
/twitter/<mode>/oauth/authorize checks the request's OAuth 1.0 signature with hmac: a bad or
missing one is answered 401 {"errors": [...]} and counted. GET /twitter/control/stats gives
{"verified": N, "rejected": M, "reasons": [...]}.

Routes /twitter/<mode>/<path>, mode "ok" or one of the failures below:
  POST oauth/request_token     needs oauth_callback; "oauth_token=..&oauth_token_secret=.."
                               (mode "request-fail": 500)
  GET  oauth/authorize?oauth_token=T   the verifier of T, as text (not signed)
  POST oauth/access_token      needs the request token and its verifier; the access token pair
  POST 1/statuses/update.xml, 1/statuses/update_with_media.xml   200 "<status/>"
  GET  1/friends/ids.json?cursor=C   250 ids over two pages: -1 gives 150 and the cursor
                               2^40 + 5, that cursor the last 100 and 0; any other 400 {"error"}
                               (next_cursor_str beside next_cursor; mode "one-page": all 250 and
                               0 at once, mode "no-friends": no id and 0)
  GET  1/friendships/lookup.json?user_id=a,b,..  [{"id_str", "screen_name": "user<id>",
                               "connections"}, ...]: ids ending in 7 are followed but do not
                               follow back ("following" alone), the others hold both
  GET  1/help/configuration.json   {"photo_size_limit": 3145728}; mode "limit-N" gives N, mode
                               "no-limit" leaves the member out
  POST 1/users/lookup.json     user_id=a,b,..: [{"id": a, "profile_image_url": ...}, ...]
                               (mode "lookup-error": one element is {"error": "..."})
  GET  1/account/verify_credentials.json   {"id", "name", "screen_name"}
  GET/POST 1/echo              {"ok": true, "params": the signed request pairs}
  GET/POST 1/errors            {"errors": [{"code": 34, "message": "..."}]}
"""
import json
import threading
import time
import urllib.parse

import oauth_signing

LOCK = threading.Lock()
STATE = {
    "consumer_key": None,
    "consumer_secret": None,
    "request": {},   # request token -> (secret, verifier)
    "access": {},    # access token -> secret
    "nonces": set(),
    "verified": 0,
    "rejected": 0,
    "reasons": [],
    "counter": 0,
}

CURSOR = (1 << 40) + 5
IDS = [3000000000 + i for i in range(250)]
ACCESS_SECRET_PREFIX = "accesssecret"


def ids_page(mode, cursor):
    if mode == "one-page" and cursor == -1:
        return {"ids": IDS, "next_cursor": 0, "next_cursor_str": "0", "previous_cursor": 0}
    if mode == "no-friends" and cursor == -1:
        return {"ids": [], "next_cursor": 0, "next_cursor_str": "0", "previous_cursor": 0}
    if cursor == -1:
        return {"ids": IDS[:150], "next_cursor": CURSOR, "next_cursor_str": str(CURSOR), "previous_cursor": 0}
    if cursor == CURSOR:
        return {"ids": IDS[150:], "next_cursor": 0, "next_cursor_str": "0", "previous_cursor": -CURSOR}
    return None


def request_pairs(handler, body):
    url = urllib.parse.urlsplit(handler.path)
    pairs = urllib.parse.parse_qsl(url.query, keep_blank_values=True)
    content_type = (handler.headers.get("Content-Type") or "").lower()
    if content_type.startswith("application/x-www-form-urlencoded"):
        pairs += urllib.parse.parse_qsl(body.decode("latin-1"), keep_blank_values=True)
    return pairs


def verify(handler, body):
    """(oauth pairs, request pairs, None) or (None, None, reason)."""
    oauth = oauth_signing.parse_authorization(handler.headers.get("Authorization"))
    if oauth is None:
        return None, None, "no OAuth header"
    given = dict(oauth)
    with LOCK:
        if STATE["consumer_secret"] is None:
            return None, None, "not set up"
        if given.get("oauth_consumer_key") != STATE["consumer_key"]:
            return None, None, "consumer key"
        if given.get("oauth_signature_method") != "HMAC-SHA1":
            return None, None, "signature method"
        token = given.get("oauth_token")
        if token is None:
            token_secret = ""
        elif token in STATE["access"]:
            token_secret = STATE["access"][token]
        elif token in STATE["request"]:
            token_secret = STATE["request"][token][0]
        else:
            return None, None, "unknown token"
        consumer_secret = STATE["consumer_secret"]
    try:
        stamp = int(given.get("oauth_timestamp", ""))
    except ValueError:
        return None, None, "time stamp"
    if abs(stamp - time.time()) > 300:
        return None, None, "time stamp"
    nonce = given.get("oauth_nonce")
    if not nonce:
        return None, None, "nonce"
    pairs = request_pairs(handler, body)
    url = "http://%s%s" % (handler.headers.get("Host"), urllib.parse.urlsplit(handler.path).path)
    base = oauth_signing.base_string(handler.command, url, oauth + pairs)
    if oauth_signing.signature(base, consumer_secret, token_secret) != given.get("oauth_signature"):
        return None, None, "signature"
    with LOCK:
        if (nonce, stamp) in STATE["nonces"]:
            return None, None, "nonce used twice"
        STATE["nonces"].add((nonce, stamp))
    return given, pairs, None


def send_json(handler, status, value):
    handler.send_bytes(status, json.dumps(value).encode("utf-8"), [("Content-Type", "application/json")])


def send_form(handler, pairs):
    handler.send_bytes(200, urllib.parse.urlencode(pairs).encode("ascii"), [("Content-Type", "text/plain")])


def handle(handler, route, body):
    """Answers a route under /twitter/."""
    rest = route[len("/twitter/"):]
    mode, _, path = rest.partition("/")
    if mode == "control":
        if path == "setup":
            setup = json.loads(body.decode("utf-8"))
            with LOCK:
                STATE.update(consumer_key=setup["consumer_key"], consumer_secret=setup["consumer_secret"],
                             request={}, access=dict(setup.get("access", [])), nonces=set(), verified=0, rejected=0,
                             reasons=[])
            send_json(handler, 200, {"ok": True})
        elif path == "stats":
            with LOCK:
                send_json(handler, 200, {"verified": STATE["verified"], "rejected": STATE["rejected"],
                                         "reasons": STATE["reasons"]})
        else:
            send_json(handler, 404, {"error": "no such control"})
        return
    query = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(handler.path).query, keep_blank_values=True))
    if path == "oauth/authorize":
        with LOCK:
            entry = STATE["request"].get(query.get("oauth_token"))
        if entry is None:
            handler.send_bytes(404, b"no such request token", [("Content-Type", "text/plain")])
        else:
            handler.send_bytes(200, entry[1].encode("ascii"), [("Content-Type", "text/plain")])
        return

    oauth, pairs, reason = verify(handler, body)
    with LOCK:
        if reason is None:
            STATE["verified"] += 1
        else:
            STATE["rejected"] += 1
            STATE["reasons"].append("%s %s: %s" % (handler.command, path, reason))
    if reason is not None:
        send_json(handler, 401, {"errors": [{"code": 32, "message": "Could not authenticate you (%s)." % reason}]})
        return

    if path == "oauth/request_token":
        if mode == "request-fail" or "oauth_callback" not in oauth:
            send_json(handler, 500, {"error": "no request token"})
            return
        with LOCK:
            STATE["counter"] += 1
            token = "requesttoken%d" % STATE["counter"]
            STATE["request"][token] = ("requestsecret%d" % STATE["counter"], "verifier%d" % STATE["counter"])
            secret = STATE["request"][token][0]
        send_form(handler, [("oauth_token", token), ("oauth_token_secret", secret), ("oauth_callback_confirmed", "true")])
    elif path == "oauth/access_token":
        with LOCK:
            entry = STATE["request"].pop(oauth.get("oauth_token"), None)
            if entry is None or oauth.get("oauth_verifier") != entry[1]:
                entry = None
            else:
                STATE["counter"] += 1
                token = "%d-accesstoken" % STATE["counter"]
                STATE["access"][token] = ACCESS_SECRET_PREFIX + str(STATE["counter"])
                secret = STATE["access"][token]
        if entry is None:
            send_json(handler, 401, {"error": "bad verifier"})
        else:
            send_form(handler, [("oauth_token", token), ("oauth_token_secret", secret), ("user_id", "42"),
                                ("screen_name", "tester")])
    elif path in ("1/statuses/update.xml", "1/statuses/update_with_media.xml"):
        handler.send_bytes(200, b"<status/>", [("Content-Type", "application/xml")])
    elif path == "1/friends/ids.json":
        try:
            page = ids_page(mode, int(query.get("cursor", "")))
        except ValueError:
            page = None
        if page is None:
            send_json(handler, 400, {"error": "bad cursor"})
        else:
            send_json(handler, 200, page)
    elif path == "1/users/lookup.json":
        ids = dict(pairs).get("user_id", "").split(",")
        users = [{"id": int(i), "profile_image_url": "http://img.invalid/%s.png" % i} for i in ids if i]
        if mode == "lookup-error":
            users[1:1] = [{"error": "Rate limit exceeded"}]
        send_json(handler, 200, users)
    elif path == "1/friendships/lookup.json":
        ids = [i for i in query.get("user_id", "").split(",") if i]
        send_json(handler, 200, [{"id_str": i, "screen_name": "user" + i,
                                  "connections": ["following"] if i.endswith("7") else ["following", "followed_by"]}
                                 for i in ids])
    elif path == "1/help/configuration.json":
        if mode == "no-limit":
            send_json(handler, 200, {"characters_reserved_per_media": 23})
        elif mode.startswith("limit-"):
            send_json(handler, 200, {"photo_size_limit": int(mode[len("limit-"):])})
        else:
            send_json(handler, 200, {"photo_size_limit": 3145728})
    elif path == "1/account/verify_credentials.json":
        send_json(handler, 200, {"id": 12345678901, "name": "Test Name \u00e9", "screen_name": "tester"})
    elif path == "1/echo":
        send_json(handler, 200, {"ok": True, "params": pairs})
    elif path == "1/errors":
        send_json(handler, 200, {"errors": [{"code": 34, "message": "Sorry, that page does not exist"}]})
    else:
        send_json(handler, 404, {"errors": [{"code": 34, "message": "no such route"}]})
