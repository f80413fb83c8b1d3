"""Self-tests of the loopback protocol server's bundle set routes: the file lists it publishes,
the files it serves, its faults and the GETs it counts as violations."""

import base64
import hashlib
import json
import os
import tempfile
import unittest

import loopback_protocol_server as server
from test_protocol_server import LIT, RunningServer

SEPARATOR = LIT["data_separator"]


def folder_of(key, version):
    return LIT["data_path"] + LIT["net_settings_keys"][key] + SEPARATOR + str(version) + SEPARATOR + LIT["bundle_set_folder"]


class BundleSetTests(unittest.TestCase):
    def setUp(self):
        self.server = RunningServer()
        self.addCleanup(self.server.close)
        stored = tempfile.NamedTemporaryFile(delete=False)
        stored.write(b"bytes from a file")
        stored.close()
        self.addCleanup(os.unlink, stored.name)
        self.stored = stored.name

    def scenario(self):
        return {"bundle_sets": [
            {"key": 5, "version": 12, "files": {
                "icons.bdl": {"base64": base64.b64encode(b"\x00\x01icons").decode("ascii")},
                "atlas.bdl": {"text": "atlas", "size_form": "string"},
                "stored.bdl": {"path": self.stored},
                "upper.bdl": {"text": "upper", "digest_case": "upper"},
                "gone.bdl": {"text": "x", "fault": "http_404"},
                "half.bdl": {"text": "0123456789", "fault": "truncated"},
                "sized.bdl": {"text": "s", "size": 1000, "digest": "0" * 32}}},
            {"key": 3, "version": 4, "list": {"fault": "not_json"}, "files": {"c.bdl": {"text": "c"}}},
            {"key": 7, "version": 9, "list": {"fault": "http_404"}, "files": {}},
        ]}

    def assert_violations(self, count, what):
        violations = self.server.violations()
        self.assertEqual(len(violations), count, (what, violations))
        return violations

    def test_the_list_names_each_file_with_its_size_and_lower_case_digest(self):
        self.server.control("scenario", self.scenario())
        status, body = self.server.request("GET", folder_of(5, 12) + LIT["bundle_list_name"])
        self.assertEqual(status, 200)
        listed = json.loads(body)
        size, digest = LIT["bundle_size_member"], LIT["bundle_digest_member"]
        self.assertEqual(list(listed), ["icons.bdl", "atlas.bdl", "stored.bdl", "upper.bdl", "gone.bdl", "half.bdl", "sized.bdl"])
        self.assertEqual(listed["icons.bdl"], {size: 7, digest: hashlib.md5(b"\x00\x01icons").hexdigest()})
        self.assertEqual(listed["atlas.bdl"], {size: "5", digest: hashlib.md5(b"atlas").hexdigest()})
        self.assertEqual(listed["stored.bdl"][size], 17)
        self.assertEqual(listed["upper.bdl"][digest], hashlib.md5(b"upper").hexdigest().upper())
        self.assertEqual(listed["half.bdl"][digest], hashlib.md5(b"0123456789").hexdigest(), "the whole file's digest")
        self.assertEqual(listed["sized.bdl"], {size: 1000, digest: "0" * 32})
        self.assert_violations(0, "a list")

        paths = self.server.control("bundle_paths")[1]["sets"]
        self.assertEqual([s["key"] for s in paths], [5, 3, 7])
        self.assertEqual(paths[0]["list"], folder_of(5, 12) + LIT["bundle_list_name"])
        self.assertEqual(paths[0]["files"]["icons.bdl"], folder_of(5, 12) + SEPARATOR + "icons.bdl")
        self.assertEqual(paths[0]["total"], 7 + 5 + 17 + 5 + 1 + 10 + 1000)

    def test_files_come_by_their_plain_names_with_their_faults(self):
        self.server.control("scenario", self.scenario())
        folder = folder_of(5, 12) + SEPARATOR
        self.assertEqual(self.server.request("GET", folder + "icons.bdl"), (200, b"\x00\x01icons"))
        self.assertEqual(self.server.request("GET", folder + "stored.bdl"), (200, b"bytes from a file"))
        self.assertEqual(self.server.request("GET", folder + "gone.bdl")[0], 404)
        self.assertEqual(self.server.request("GET", folder + "half.bdl"), (200, b"01234"))
        self.assertEqual(self.server.request("GET", folder_of(3, 4) + LIT["bundle_list_name"]), (200, b"this is no file list"))
        self.assertEqual(self.server.request("GET", folder_of(7, 9) + LIT["bundle_list_name"])[0], 404)
        self.assert_violations(0, "served files and faults")

    def test_another_version_folder_list_name_or_a_hashed_name_is_a_violation(self):
        self.server.control("scenario", self.scenario())
        list_name = LIT["bundle_list_name"]
        for path in (folder_of(5, 13) + list_name,
                     folder_of(2, 12) + list_name,
                     folder_of(5, 12) + SEPARATOR + list_name,
                     folder_of(5, 12) + "other.json",
                     folder_of(5, 12)[:-1] + list_name,
                     folder_of(5, 12) + SEPARATOR + server.crypto.hash_name("icons.bdl"),
                     folder_of(5, 12) + SEPARATOR + "c.bdl",
                     folder_of(5, 12) + list_name + "?v=1"):
            self.assertEqual(self.server.request("GET", path)[0], 404, path)
            self.assert_violations(1, path)
        # The master tables keep their own checks.
        self.assertEqual(self.server.request("GET", LIT["data_path"] + LIT["net_settings_keys"][0] + "/1/x")[0], 404)
        self.assertIn("master data", self.assert_violations(1, "a master GET")[0]["what"])

    def test_without_bundle_sets_or_with_an_unknown_fault_every_set_get_is_refused(self):
        self.assertEqual(self.server.request("GET", folder_of(5, 12) + LIT["bundle_list_name"])[0], 404)
        self.assert_violations(1, "no sets")
        self.server.control("scenario", {"bundle_sets": [{"key": 5, "version": 1, "list": {"fault": "htp_404"},
                                                          "files": {"a": {"text": "a", "fault": "slow"}}}]})
        self.assertEqual(self.server.request("GET", folder_of(5, 1) + LIT["bundle_list_name"])[0], 500)
        self.assertEqual(self.server.request("GET", folder_of(5, 1) + SEPARATOR + "a")[0], 500)
        self.assert_violations(2, "unknown faults")

    def test_the_literals_keep_their_lengths(self):
        self.assertEqual(len(LIT["data_path"]), 11)
        self.assertEqual(len(LIT["data_separator"]), 1)
        self.assertEqual(len(LIT["bundle_set_folder"]), 3)
        self.assertEqual(len(LIT["bundle_list_name"]), 13)
        self.assertNotEqual(LIT["bundle_size_member"], LIT["bundle_digest_member"])


if __name__ == "__main__":
    unittest.main()
