using System;
using RivizAdudiv;

namespace DurozUIDropdown
{
    // Gives the button its touch area and writes each choice its drop-down reports.
    public class ChoiceReport : MonoBehaviour
    {
        void Start()
        {
            UIUtil.FitBoxCollider(gameObject);
        }

        void OnChoiceChanged(string choice)
        {
            Console.WriteLine("UIDropdown: choice " + choice + " open " + GetComponent<UIDropdownList>().IsOpen);
        }
    }
}
