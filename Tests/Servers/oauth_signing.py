"""OAuth 1.0 HMAC-SHA1 signing as RFC 5849 gives it, written from the RFC with the standard
library (urllib.parse.quote, hmac, hashlib, base64), for the loopback stub and the reference
script of the signing tests."""
import base64
import hashlib
import hmac
import urllib.parse


def escape(text):
    return urllib.parse.quote(text, safe="-._~")


def base_string_uri(url):
    parts = urllib.parse.urlsplit(url)
    scheme = parts.scheme.lower()
    host = (parts.hostname or "").lower()
    port = parts.port
    netloc = host
    if port is not None and not ((scheme == "http" and port == 80) or (scheme == "https" and port == 443)):
        netloc += ":%d" % port
    return "%s://%s%s" % (scheme, netloc, parts.path or "/")


def normalize(pairs):
    encoded = sorted((escape(k), escape(v)) for k, v in pairs if k != "oauth_signature")
    return "&".join("%s=%s" % kv for kv in encoded)


def base_string(method, url, pairs):
    return "&".join([method.upper(), escape(base_string_uri(url)), escape(normalize(pairs))])


def signature(base, consumer_secret, token_secret):
    key = (escape(consumer_secret) + "&" + escape(token_secret)).encode("ascii")
    return base64.b64encode(hmac.new(key, base.encode("ascii"), hashlib.sha1).digest()).decode("ascii")


def parse_authorization(value):
    """The pairs of an "OAuth k="v", ..." header, decoded; None when it is not one."""
    if not value or not value.startswith("OAuth "):
        return None
    pairs = []
    for item in value[len("OAuth "):].split(","):
        item = item.strip()
        if not item:
            continue
        name, _, quoted = item.partition("=")
        if len(quoted) < 2 or quoted[0] != '"' or quoted[-1] != '"':
            return None
        pairs.append((urllib.parse.unquote(name), urllib.parse.unquote(quoted[1:-1])))
    return pairs
