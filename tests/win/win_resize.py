"""Whatever size another program forces on miravolt.exe's window under Wine,
the title screen shows at the largest whole zoom that fits it, centred on
black, pixel for pixel. The check is the Linux window's own."""

import sys

from tests.harness import wine as ws
from tests.window import resize

if __name__ == "__main__":
    sys.exit(ws.main(__doc__, [("forced sizes", lambda s, status: resize.check_sizes(s)),
                               ("closing ends it", lambda s, status: s.close_cleanly(within=ws.CLOSE_WITHIN))]))
