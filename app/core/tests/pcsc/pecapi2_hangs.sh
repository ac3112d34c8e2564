#!/bin/sh
# A card tool that never ends.
exec sleep 600
