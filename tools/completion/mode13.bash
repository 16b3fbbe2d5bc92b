# bash completion for mode13: commands, program names, options and files.
_mode13() {
  local cur prev command i
  COMPREPLY=()
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="list shot record run help"
  command=""
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      list | shot | record | run | help) command=${COMP_WORDS[i]}; break ;;
    esac
  done
  if [ -z "$command" ]; then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  case $prev in
    -o | --out) COMPREPLY=($(compgen -f -- "$cur")); compopt -o filenames 2>/dev/null; return ;;
    --frames | --every | --scale | --fps | --key | --clock | --crf | --max-size | --size | --window-id) return ;;
    --keys | --capture-dir) COMPREPLY=($(compgen -f -- "$cur")); compopt -o filenames 2>/dev/null; return ;;
  esac
  local options
  case $command in
    shot) options="--frames --out -o --clock --key --keys --scale --aspect" ;;
    record) options="--frames --out -o --clock --key --keys --every --scale --aspect --lossless --crf --max-size" ;;
    run) options="--fps --fullscreen --square-pixels --clock --report-startup --terminal --report-terminal --size --scale --integer --capture-dir --window-id --root --verbose" ;;
    help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
    *) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
  elif [ "$prev" = "$command" ]; then
    COMPREPLY=($(compgen -W "$("${COMP_WORDS[0]}" list 2>/dev/null | cut -d' ' -f1)" -- "$cur"))
  fi
}
complete -F _mode13 mode13
