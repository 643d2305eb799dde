"""A large bookmarks.json, as years of imports leave one: `folders` folders
of `per_folder` bookmarks each, a few bookmarks at the top after them, and
one bookmark findable by a title of its own ("Kim cương hiếm") in the
middle folder. Written plain: a browser without a data key (no keyring on
the test's bus) reads a file without the sealed form's magic as it is."""

import json
import os

RARE_TITLE = "Kim cương hiếm"
RARE_URL = "https://hiem.example/kim-cuong"
TOP_TITLES = ["Trang chủ", "Báo sáng"]


def folder_title(f):
    return f"Thư mục {f:03d}"


def bookmark_title(f, i):
    return f"Trang {f}-{i} tin tức"


def bookmarks_tree(folders, per_folder):
    """The file's record; ids as the browser gives them, parents first."""
    next_id = 1
    items = []
    for f in range(folders):
        folder = {"id": next_id, "title": folder_title(f), "children": [], "added": 1_700_000_000_000}
        next_id += 1
        for i in range(per_folder):
            rare = f == folders // 2 and i == per_folder // 2
            folder["children"].append({
                "id": next_id,
                "title": RARE_TITLE if rare else bookmark_title(f, i),
                "url": RARE_URL if rare else f"https://site{f}.example/bai-viet/{i}",
                "added": 1_700_000_000_000 + i,
            })
            next_id += 1
        items.append(folder)
    for n, title in enumerate(TOP_TITLES):
        items.append({"id": next_id, "title": title, "url": f"https://top{n}.example/", "added": 1_700_000_000_000})
        next_id += 1
    return {"items": items, "nextId": next_id}


def write_bookmarks(data_dir, folders, per_folder, profile="default"):
    """Writes the tree as the profile's bookmarks.json; its size in bytes."""
    path = os.path.join(data_dir, "Profiles", profile, "bookmarks.json")
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(bookmarks_tree(folders, per_folder), f, ensure_ascii=False)
    return os.path.getsize(path)
