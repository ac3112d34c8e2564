#!/bin/sh
# Stands in for the card tool: records its arguments in $PECAPI2_ARGS, one a
# line, and prints the nine lines of holder data.
if [ -n "$PECAPI2_ARGS" ]; then
  printf '%s\n' "$@" > "$PECAPI2_ARGS"
fi
printf '%s\n' 001234567890 'Петрова' 'Анна' 'Сергеевна' 19850314 'г. Тверь' 'Ж-123456' 2 20200701
