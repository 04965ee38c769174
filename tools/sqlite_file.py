"""Building an SQLite file so that it is never seen half-written (shared by the importers in tools/)."""

import contextlib
import os
import sqlite3
import tempfile


@contextlib.contextmanager
def built_in_place(output):
    """Yields a connection to a new file beside `output` (no journal, no syncing until the end, 4 KiB pages). When the block ends
    without error the file is compacted, flushed to disk and renamed onto `output`; otherwise it is removed
    and `output` is left as it was."""
    folder = os.path.dirname(os.path.abspath(output))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(prefix="." + os.path.basename(output) + ".", suffix=".tmp", dir=folder)
    os.close(handle)
    try:
        connection = sqlite3.connect(temporary, isolation_level=None)
        try:
            connection.execute("PRAGMA journal_mode = OFF")
            connection.execute("PRAGMA synchronous = OFF")  # one fsync at the end instead
            connection.execute("PRAGMA page_size = 4096")
            yield connection
            connection.execute("VACUUM")
        finally:
            connection.close()
        with open(temporary, "rb+") as f:
            os.fsync(f.fileno())
        os.chmod(temporary, 0o644)
        os.replace(temporary, output)
    except BaseException:
        if os.path.exists(temporary):
            os.remove(temporary)
        raise
