"""Runs pilebench on a tiny generated pile (three sections, so the pile's
class per depth can be combined) and checks that it exits 0 and prints a
complete JSON summary. Usage: smoke_check.py PATH_TO_PILEBENCH"""
import json
import subprocess
import sys

STAGES = {"cat_to_null", "copy_to_memory", "open", "undo_step_first", "auto_pick", "auto_judge_document", "judge",
          "undo_step_changed", "undo_step_unchanged", "save_CHZ", "save_CT",
          "save_CHP", "save_CHT", "save_CHS", "dd_copy_sync"}


def main():
    run = subprocess.run([sys.argv[1], "--sections", "3", "--points", "40", "--samples", "512",
                          "--standard", "2", "--json", "--no-outputs"],
                         capture_output=True, text=True, timeout=600)
    assert run.returncode == 0, run.stderr
    summary = json.loads(run.stdout)
    assert summary["standard"] == 2
    files = summary["files"]
    assert [f["file"].rsplit(".", 1)[1] for f in files] == ["CHZ", "CHT"], files
    for f in files:
        assert f["opened"] and f["waves"] == 3 * 40, f["file"]
        names = {s["name"] for s in f["stages"]}
        assert STAGES <= names, STAGES - names
        assert all(s["ok"] for s in f["stages"]), [s for s in f["stages"] if not s["ok"]]
        assert all(s["wall_s"] >= 0 for s in f["stages"])
        assert [(s["index"], s["tubes"]) for s in f["sections"]] == \
            [(0, [1, 2]), (1, [1, 3]), (2, [2, 3])]
        for s in f["sections"]:
            # Opening may fill the depth grid with placeholders without wave.
            assert s["points"] - s["class_counts"]["no_wave"] == 40, s
            assert sum(s["class_counts"].values()) == s["points"], s
            assert s["velocity_critical"] > 0 and s["amplitude_critical"] > 0, s
        classes = f["pile_classes"]
        assert classes and len(classes) == max(s["points"] for s in f["sections"]), classes
        assert all(1 <= c <= 4 for _, c in classes), classes
    assert "read_binary" in {s["name"] for s in files[0]["stages"]}
    print("pilebench smoke run: ok")


if __name__ == "__main__":
    main()
